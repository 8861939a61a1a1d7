/*
 * Checks the desktop files behind setAutostart on Linux: what they contain, which scope gets one,
 * and what happens where a place cannot be written. The fixture points the XDG variables into a
 * temporary folder before each test and derives from the same values the two file paths the tests
 * look at. desktopKey and launchedCommand read an entry back with GLib, so what counts is the
 * command a session would start, not how the file spells it.
 */
#include "Unprivileged.h"
#include "platform/Autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <glib.h>
#include <stdexcept>

namespace {

// The entry of the program at `program` switched on or off.
bool setAutostart(const QString& program, bool on) {
    // The path is passed in the encoding this system uses for file names.
    return platform::setAutostart(QFile::encodeName(program).toStdString(), on);
}

const QString kProgram = QStringLiteral("/opt/quorvel/qvlClient");

// One key of the desktop file as GLib's key-file reader gives it (string escapes undone); empty when missing.
QString desktopKey(const QString& file, const char* key) {
    // The g_auto forms free their values on every way out of the function.
    g_autoptr(GKeyFile) keys = g_key_file_new();
    if (!g_key_file_load_from_file(keys, QFile::encodeName(file).constData(), G_KEY_FILE_NONE, nullptr))
        return {};
    g_autofree gchar* value = g_key_file_get_string(keys, G_KEY_FILE_DESKTOP_GROUP, key, nullptr);
    return value ? QString::fromUtf8(value) : QString();
}

// The program and arguments a desktop session starts for the entry, as GIO's launcher makes them: field codes
// expanded with nothing to open ("%%" is a literal "%", every other code vanishes), then the line split by
// GLib's shell rules.
QStringList launchedCommand(const QString& file) {
    const QString exec = desktopKey(file, "Exec");
    QString expanded;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        // A "%" at the very end has no code after it and is kept. Otherwise the increment below
        // also uses up the character after it, so "100%%/%f" becomes "100%/".
        if (exec[i] != u'%' || i + 1 == exec.size()) {
            expanded += exec[i];
        } else if (exec[++i] == u'%') {
            expanded += u'%';
        }
    }
    g_auto(GStrv) argv = nullptr;
    // Fails for an unclosed quote or an empty line. The empty list returned then matches no
    // expected command.
    if (!g_shell_parse_argv(expanded.toUtf8().constData(), nullptr, &argv, nullptr)) return {};
    QStringList command;
    for (gchar** argument = argv; *argument; ++argument)
        command << QString::fromUtf8(*argument);
    return command;
}

// Each test gets its own machine-wide and per-user configuration folders.
class AutostartDesktopFile : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body.
        ASSERT_TRUE(root.isValid());
        usePlaces(root.filePath(QStringLiteral("xdg")), root.filePath(QStringLiteral("config")));
    }

    // Changes the environment of the whole process, so the places hold until the next call. It
    // creates no folders; that is left to setAutostart or to the test.
    void usePlaces(const QString& machineConfig, const QString& userConfig) {
        // Only the first entry of the list is the machine-wide place.
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(machineConfig + u':' + root.filePath("second")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(userConfig));
        machineWideFile = machineConfig + QStringLiteral("/autostart/qvlClient.desktop");
        perUserFile = userConfig + QStringLiteral("/autostart/qvlClient.desktop");
    }

    // A place below a regular file, which no one can make into a folder.
    QString unmakeable(const QString& name) {
        // Opening it for writing creates the file, which stays after the object closes it. Calls
        // with "xdg" and "config" share this one file. Making a folder below it fails even for
        // root, which a mere lack of permission would not ensure.
        QFile blocker(root.filePath(QStringLiteral("blocker")));
        blocker.open(QIODevice::WriteOnly);
        return blocker.fileName() + u'/' + name;
    }

    static void plant(const QString& file) {
        QDir().mkpath(QFileInfo(file).path());
        QFile entry(file);
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        // Names another program and has no argument, so an entry that was not replaced cannot pass
        // for a new one.
        entry.write("[Desktop Entry]\nExec=/old/qvlClient\n");
    }

    QTemporaryDir root;
    QString machineWideFile;
    QString perUserFile;
};

// Every path names a program file "qvlClient", so the entry is always qvlClient.desktop.
class AutostartPaths : public AutostartDesktopFile, public testing::WithParamInterface<const char*> {};

// The path has to survive the field codes, the shell quoting and the string escapes of the file
// together. A folder "100%", for example, must be written with "%%", or the launcher would drop
// the sign and the character after it.
TEST_P(AutostartPaths, EntryStartsExactlyThisProgramWithTheOneArgument) {
    const QString program = QString::fromUtf8(GetParam());
    ASSERT_TRUE(setAutostart(program, true));
    EXPECT_EQ(launchedCommand(machineWideFile), QStringList({program, QStringLiteral("Minimize")}));
}

INSTANTIATE_TEST_SUITE_P(Table, AutostartPaths,
                         testing::Values("/opt/My Course/qvlClient", "/home/ann/say \"hi\" 'now'/qvlClient",
                                         "/srv/a\\b/\\\\share/qvlClient", "/tmp/$HOME/`id`/$(id)/qvlClient",
                                         "/srv/课程 客户端/qvlClient", "/tmp/100%/%f %u %%/qvlClient",
                                         "/tmp/tab\there/new\nline;&|<>*?#~/qvlClient"));

TEST_F(AutostartDesktopFile, EntryIsAStartableDesktopFile) {
    ASSERT_TRUE(setAutostart(kProgram, true));
    EXPECT_EQ(desktopKey(machineWideFile, "Type"), QStringLiteral("Application"));
    EXPECT_EQ(desktopKey(machineWideFile, "Name"), QStringLiteral("Quorvel云客户端"));
    // Reading the key undoes only the string escapes; the quotes belong to the command line and
    // remain.
    EXPECT_EQ(desktopKey(machineWideFile, "Exec"), QStringLiteral("\"/opt/quorvel/qvlClient\" Minimize"));
    EXPECT_EQ(desktopKey(machineWideFile, "X-GNOME-Autostart-enabled"), QStringLiteral("true"));
    EXPECT_EQ(desktopKey(machineWideFile, "NoDisplay"), QStringLiteral("false"));
    // Sessions of other users read the machine-wide entry, so rights for the owner alone would not
    // do.
    EXPECT_TRUE(QFileInfo(machineWideFile).permissions().testFlag(QFileDevice::ReadOther));
}

// The two unusable places fail differently: ReadOnlyFolder exists but takes no new files, while
// UnderARegularFile cannot be made at all.
enum class MachineWidePlace { Writable, ReadOnlyFolder, UnderARegularFile };
enum class Written { MachineWide, PerUser, Nowhere };

struct ScopeCase {
    const char* name;
    MachineWidePlace machineWide;
    bool perUserMakeable;
    Written written;
};

class AutostartScopes : public AutostartDesktopFile, public testing::WithParamInterface<ScopeCase> {};

TEST_P(AutostartScopes, OnWritesTheMachineWideEntryWhenAllowedElseThePerUserOneAndOffRemovesIt) {
    const ScopeCase& scope = GetParam();
    QString machineConfig = root.filePath(QStringLiteral("xdg"));
    QString userConfig = root.filePath(QStringLiteral("config"));
    if (scope.machineWide == MachineWidePlace::UnderARegularFile) machineConfig = unmakeable("xdg");
    if (!scope.perUserMakeable) userConfig = unmakeable("config");
    // SetUp has already set the usual places, so the changed ones must be set again before
    // autostart is switched on.
    usePlaces(machineConfig, userConfig);
    if (scope.machineWide == MachineWidePlace::ReadOnlyFolder) {
        const QString folder = machineConfig + QStringLiteral("/autostart");
        ASSERT_TRUE(QDir().mkpath(folder));
        // Without the write right the folder can be entered and listed, but no entry can be
        // created in it.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    // Permission bits do not stop root, so the readOnly row needs the call to run without
    // privileges. The lambda compares the result with the row: setAutostart must return false only
    // where Nowhere is expected.
    EXPECT_TRUE(runAsUnprivileged(
        [&] { return setAutostart(kProgram, true) == (scope.written != Written::Nowhere); }));
    // Both files are checked in every row, so an entry in the wrong scope or in both fails.
    EXPECT_EQ(QFileInfo::exists(machineWideFile), scope.written == Written::MachineWide);
    EXPECT_EQ(QFileInfo::exists(perUserFile), scope.written == Written::PerUser);

    // In the noPlaceAtAll row there is nothing to remove, and switching off must still succeed.
    EXPECT_TRUE(setAutostart(kProgram, false));
    EXPECT_FALSE(QFileInfo::exists(machineWideFile));
    EXPECT_FALSE(QFileInfo::exists(perUserFile));
}

INSTANTIATE_TEST_SUITE_P(
    Table, AutostartScopes,
    testing::Values(ScopeCase{"writable", MachineWidePlace::Writable, true, Written::MachineWide},
                    ScopeCase{"readOnly", MachineWidePlace::ReadOnlyFolder, true, Written::PerUser},
                    ScopeCase{"underAFile", MachineWidePlace::UnderARegularFile, true, Written::PerUser},
                    ScopeCase{"noPlaceAtAll", MachineWidePlace::UnderARegularFile, false, Written::Nowhere}),
    [](const testing::TestParamInfo<ScopeCase>& info) { return std::string(info.param.name); });

TEST_F(AutostartDesktopFile, OnReplacesAnOldEntryAndDropsTheOtherScopesOne) {
    plant(machineWideFile);
    plant(perUserFile);
    ASSERT_TRUE(setAutostart(kProgram, true));
    // The planted entry would give "/old/qvlClient" alone, so this shows that the content was
    // replaced and not just that a file exists.
    EXPECT_EQ(launchedCommand(machineWideFile), QStringList({kProgram, QStringLiteral("Minimize")}));
    EXPECT_FALSE(QFileInfo::exists(perUserFile));
}

TEST_F(AutostartDesktopFile, OffIsFineWhenThereIsNoEntryAndRemovesBothWhenThereAre) {
    EXPECT_TRUE(setAutostart(kProgram, false));
    // Switching off must not create the autostart folders when there is nothing to remove.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(machineWideFile).path()));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(perUserFile).path()));

    plant(machineWideFile);
    plant(perUserFile);
    EXPECT_TRUE(setAutostart(kProgram, false));
    EXPECT_FALSE(QFileInfo::exists(machineWideFile));
    EXPECT_FALSE(QFileInfo::exists(perUserFile));
}

TEST_F(AutostartDesktopFile, EntryRefusedWhereItsFolderOpenedRaisesTheSetDataError) {
    // A folder in the entry's place: the folder takes files, but not this one.
    ASSERT_TRUE(QDir().mkpath(machineWideFile));
    try {
        setAutostart(kProgram, true);
        FAIL() << "no error raised";
    } catch (const std::runtime_error& error) {
        // The message names the entry, without the folder or the ".desktop" ending.
        EXPECT_STREQ(error.what(), "Failed to set data for 'qvlClient'");
    }
    // This failure does not fall back to the per-user scope, unlike the readOnly row, where the
    // folder takes no files at all.
    EXPECT_FALSE(QFileInfo::exists(perUserFile));
}

} // namespace
