#include "catalog/PlayerHandOff.h"

#include "core/AnswerDataset.h"
#include "core/PlayerContract.h"
#include "platform/Desktop.h"
#include "platform/ProcessList.h"
#include "platform/WindowChannel.h"
#include "service/Config.h"
#include "service/GbkQString.h"
#include "service/PathQString.h"
#include "service/cIntfUnit.h"
#include "widgets/MessageBox.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// The player's program file name on this system, as looked for beside the client and among running programs.
const std::string kPlayerFileName = platform::programFileName(player_contract::FileName);

QString playerMissingText() {
    return QStringLiteral("对不起，没有找到Quorvel播放器，请运行一次Quorvel播放器。");
}

bool isPlayerFile(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

PlayerHandOff::PlayerHandOff(TcIntf& intf, ReadSetting readSetting)
    : intf_(intf), readSetting_(std::move(readSetting)), programs_(platform::runningProgramPaths) {}

std::string PlayerHandOff::RequestPlayUrl(const std::string& playKey) {
    auto answer = intf_.HttpPost(config::endpoint("detail"), {"k", "purl"}, {intf_.Key, playKey},
                                 QStringLiteral("正在打开，请稍后..."));
    std::string address;
    ReadAnswer([&] {
        if (answer->RecordCount() > 0) address = answer->FieldByName("purl").AsString();
    });
    return address;
}

void PlayerHandOff::SendToPlayer(const std::string& playText) {
    if (playText.empty()) return;
    // A relative setting is taken against the current folder, as QFileInfo does.
    QString path = QFileInfo(fromGbk(readSetting_("qlvPlayFile", kPlayerFileName))).absoluteFilePath();
    if (!isPlayerFile(path))
        path = QCoreApplication::applicationDirPath() + '/' + QString::fromStdString(kPlayerFileName);
    if (!isPlayerFile(path)) {
        widgets::warningBox(playerMissingText(), QStringLiteral("Error"));
        return;
    }
    if (!FindProcessByName(kPlayerFileName).empty()) {
        CopyDataToPlayer(playText);
        return;
    }
    // The play text is exactly one argument, whatever blanks, quotes or leading "-" it holds.
    // A file that cannot be started (not executable, say) is reported like a missing one rather than ignored.
    if (!platform::desktop().startProgram(toPath(path), {fromGbk(playText).toStdString()}))
        widgets::warningBox(playerMissingText(), QStringLiteral("Error"));
}

std::string PlayerHandOff::FindProcessByName(const std::string& fileName) {
    std::string result;
    for (const auto& program : programs_())
        if (platform::programNameMatches(program, fileName)) result = fileName;
    return result;
}

void PlayerHandOff::CopyDataToPlayer(const std::string& playText) {
    platform::CopyDataRecord record;
    record.dwData = player_contract::PlayTextRecordKind;
    record.data = player_contract::recordDataOfPlayText(playText);
    if (platform::sendCopyData(std::string(player_contract::WindowTitle), record) ==
        platform::SendResult::NoWindow)
        widgets::warningBox(QStringLiteral("Quorvel课件播放器找开失败。"));
}
