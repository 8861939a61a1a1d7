/*
 * Turns decoded form fields into answer tables backed by SQL queries. Login opens a session and
 * hands out its key; the learner's own data is then looked up through that key, while the free
 * lessons need none. Lists stay empty when the key or an id is not accepted, whereas login and
 * update report their outcome in a status column. What lies inside a room is reached through one
 * shared join that admits only active rooms the learner subscribes to.
 */
#include "CourseService.h"

#include "Database.h"
#include "Secrets.h"
#include "Sessions.h"
#include "TextInput.h"

#include <charconv>

namespace demo {

namespace {

// The three columns change meaning with the status: a successful login fills them with the
// learner's name and session key, an outdated client gets the newest version and a download
// address instead.
DataPacket loginPacket() {
    return DataPacket({{"status", "string", 10}, {"name", "string", 50}, {"k", "string", 100}});
}
DataPacket roomPacket() {
    return DataPacket({{"rid", "string", 10},
                       {"rname", "string", 50},
                       {"face", "string", 100},
                       {"summary", "string", 200},
                       {"enddate", "string", 20},
                       {"status", "string", 10}});
}
// Here and in the other packet builders the column order is a contract with the addRow() calls
// below, which pass values by position; a differing count throws.
DataPacket catalogPacket() {
    return DataPacket(
        {{"id", "i4"}, {"name", "string", 50}, {"num", "string", 10}, {"image", "string", 100}});
}
// The purl column carries a play key in course and search answers but a complete lesson address in
// the free list.
DataPacket itemPacket() {
    return DataPacket({{"id", "string", 10}, {"purl", "string", 150}, {"name", "string", 150}});
}
DataPacket detailPacket() {
    return DataPacket({{"purl", "string", 150}});
}
// An empty birthday is left out of the row because its column is a date, not a string.
DataPacket basicPacket() {
    return DataPacket({{"image", "string", 100},
                       {"name", "string", 50},
                       {"sex", "string", 10},
                       {"birthday", "date"},
                       {"email", "string", 50},
                       {"address", "string", 100}});
}
DataPacket updatePacket() {
    return DataPacket({{"status", "string", 10}, {"k", "string", 100}, {"msg", "string", 100}});
}

// A room or course id as the client sends it: a decimal whole number.
std::optional<std::int64_t> idNumber(std::string_view text) {
    // The whole text has to be digits: from_chars reports an error for empty or overflowing input,
    // the end check rejects "12a", and the last test rejects "-5".
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

// An item row as the item list reads it: header rows (no play key) carry the id "0" and no play key.
void addItemRow(DataPacket& packet, const std::string& id, const std::string& playKey,
                const std::string& name) {
    packet.addRow({playKey.empty() ? "0" : id, playKey, name});
}

// The lookup result is dereferenced unchecked, so a name used here must also stand in that
// endpoint's field list in endpoints().
const std::string& field(const Form& form, std::string_view name) {
    return form.find(name)->second;
}

// Status "0" means failure here and "1" success, the reverse of login, where "0" is success.
Answer refused(std::string message) {
    DataPacket packet = updatePacket();
    packet.addRow({"0", "", std::move(message)});
    return {std::move(packet)};
}

// Joins a learner's rooms that are in service; what a learner may open, search and play lies inside them.
constexpr const char* openRoomsOfLearner = " JOIN rooms r ON r.id = c.room_id"
                                           " JOIN subscriptions s ON s.room_id = r.id AND s.learner_id = ?"
                                           " WHERE r.active = 1";

} // namespace

// The field lists decide what the front extracts into the form, and a request lacking one of them
// is turned away before the method runs. The table is static because the route handlers keep
// references to its elements.
const std::vector<CourseService::Endpoint>& CourseService::endpoints() {
    static const std::vector<Endpoint> all = {
        {"/v1/login", {"version", "user", "passwd"}, &CourseService::login},
        {"/v1/room", {"k"}, &CourseService::rooms},
        {"/v1/catalog", {"k", "rid"}, &CourseService::catalog},
        {"/v1/course", {"k", "sid"}, &CourseService::course},
        {"/v1/free", {"k"}, &CourseService::freeLessons},
        {"/v1/search", {"k", "rid", "keyword"}, &CourseService::search},
        {"/v1/detail", {"k", "purl"}, &CourseService::detail},
        {"/v1/basic", {"k", "id"}, &CourseService::basic},
        {"/v1/update",
         {"k", "oldpass", "newpass", "name", "sex", "birthday", "email", "address"},
         &CourseService::update},
    };
    return all;
}

CourseService::CourseService(Database& db, Sessions& sessions, Settings settings)
    : db_(db), sessions_(sessions), settings_(std::move(settings)) {}

std::optional<std::int64_t> CourseService::learnerOf(const Form& form) {
    return sessions_.learnerOf(field(form, "k"));
}

std::string CourseService::pictureAddress(std::string_view file) const {
    return settings_.baseAddress + "/media/pictures/" + std::string(file);
}

// The path has to agree with the mount point and the lesson route that installRoutes sets up.
std::string CourseService::lessonAddress(std::string_view file) const {
    return settings_.baseAddress + "/media/lessons/" + std::string(file);
}

Answer CourseService::login(const Form& form) {
    DataPacket packet = loginPacket();
    const auto found = db_.rows("SELECT id, password_hash, enabled, name FROM learners WHERE login = ?",
                                {field(form, "user")});
    // Every column arrives as text, so the enabled flag is compared with "1". An unknown login and
    // a disabled learner get the same "-1".
    if (found.empty() || found[0][2] != "1") {
        packet.addRow({"-1", "", ""});
        return {std::move(packet)};
    }
    const auto& learner = found[0];
    if (!secrets::passwordMatches(learner[1], field(form, "passwd"))) {
        packet.addRow({"1", "", ""});
        return {std::move(packet)};
    }
    // Checked after the password, so only a learner who could sign in is told about the newer
    // version. No session is opened in this case.
    if (isOlderThan(field(form, "version"), settings_.minVersion)) {
        packet.addRow(
            {"2", settings_.newestVersionText,
             settings_.baseAddress + "/download/qvlClient-" + settings_.newestVersionText + ".tar.gz"});
        return {std::move(packet)};
    }
    // The key comes from the newly opened session, and the true in the answer makes the front send
    // a session cookie along with it.
    packet.addRow({"0", learner[3], sessions_.open(std::stoll(learner[0]))});
    return {std::move(packet), true};
}

// Inactive rooms are listed too, with their active flag in the status column, although catalog,
// course, search and detail return nothing from them.
Answer CourseService::rooms(const Form& form) {
    DataPacket packet = roomPacket();
    if (auto learner = learnerOf(form))
        for (auto& row : db_.rows("SELECT r.id, r.name, r.face, r.summary, r.end_date, r.active FROM rooms r"
                                  " JOIN subscriptions s ON s.room_id = r.id"
                                  " WHERE s.learner_id = ? ORDER BY s.position",
                                  {*learner}))
            packet.addRow({row[0], row[1], pictureAddress(row[2]), row[3], row[4], row[5]});
    return {std::move(packet)};
}

// The shared join holds the first placeholder, so the learner must be bound before the room id,
// and it ends inside a WHERE clause, so further conditions start with AND. The num column counts
// only items with a play key: a course of 3 header rows and 10 lessons shows 10.
Answer CourseService::catalog(const Form& form) {
    DataPacket packet = catalogPacket();
    const auto learner = learnerOf(form);
    const auto roomId = idNumber(field(form, "rid"));
    if (learner && roomId)
        for (auto& row : db_.rows(std::string("SELECT c.id, c.name,"
                                              " (SELECT count(*) FROM items i"
                                              "  WHERE i.course_id = c.id AND i.play_key IS NOT NULL),"
                                              " c.cover FROM courses c") +
                                      openRoomsOfLearner + " AND c.room_id = ? ORDER BY c.position",
                                  {*learner, *roomId}))
            packet.addRow({row[0], row[1], row[2], pictureAddress(row[3])});
    return {std::move(packet)};
}

// The course id alone is not enough: a course in a room the learner does not subscribe to yields
// no rows, just like an unknown id.
Answer CourseService::course(const Form& form) {
    DataPacket packet = itemPacket();
    const auto learner = learnerOf(form);
    const auto courseId = idNumber(field(form, "sid"));
    if (learner && courseId)
        for (auto& row : db_.rows(std::string("SELECT i.id, i.play_key, i.name FROM items i"
                                              " JOIN courses c ON c.id = i.course_id") +
                                      openRoomsOfLearner + " AND c.id = ? ORDER BY i.position",
                                  {*learner, *courseId}))
            addItemRow(packet, row[0], row[1], row[2]);
    return {std::move(packet)};
}

// There is no session check. An entry without a video gets no address, which makes addItemRow()
// write it as a header row.
Answer CourseService::freeLessons(const Form&) {
    DataPacket packet = itemPacket();
    for (auto& row : db_.rows("SELECT id, video, name FROM free_items ORDER BY position"))
        addItemRow(packet, row[0], row[1].empty() ? "" : lessonAddress(row[1]), row[2]);
    return {std::move(packet)};
}

Answer CourseService::search(const Form& form) {
    DataPacket packet = itemPacket();
    const auto learner = learnerOf(form);
    const auto roomId = idNumber(field(form, "rid"));
    const std::string_view keyword = text::trimmed(field(form, "keyword"));
    // A blank keyword has to stop here, because instr() finds an empty string in every name and
    // the query would return all lessons of the room.
    if (!learner || !roomId || keyword.empty()) return {std::move(packet)};
    // The hits of each course follow a header row that names the course.
    std::string currentCourse;
    // Grouping relies on the order by course position, since a header is written whenever the
    // course id changes. Hits in courses 3, 3 and 5 give five rows: header, hit, hit, header, hit.
    // The empty starting value makes the first hit write one too.
    for (auto& row : db_.rows(std::string("SELECT c.id, c.name, i.id, i.play_key, i.name FROM items i"
                                          " JOIN courses c ON c.id = i.course_id") +
                                  openRoomsOfLearner +
                                  " AND c.room_id = ? AND i.play_key IS NOT NULL AND instr(i.name, ?) > 0"
                                  " ORDER BY c.position, i.position",
                              {*learner, *roomId, keyword})) {
        if (row[0] != currentCourse) {
            currentCourse = row[0];
            addItemRow(packet, "0", "", row[1]);
        }
        addItemRow(packet, row[2], row[3], row[4]);
    }
    return {std::move(packet)};
}

// Exchanges a play key from the item list for the lesson's address. The room join is applied
// again, so a key stops working once its room is inactive or the subscription is gone.
Answer CourseService::detail(const Form& form) {
    DataPacket packet = detailPacket();
    if (auto learner = learnerOf(form))
        for (auto& row :
             db_.rows(std::string("SELECT i.video FROM items i JOIN courses c ON c.id = i.course_id") +
                          openRoomsOfLearner + " AND i.play_key = ?",
                      {*learner, field(form, "purl")}))
            packet.addRow({lessonAddress(row[0])});
    return {std::move(packet)};
}

// The learner comes from the session key alone; the id in the form has no influence on whose row
// is returned.
Answer CourseService::basic(const Form& form) {
    DataPacket packet = basicPacket();
    if (auto learner = learnerOf(form))
        for (auto& row :
             db_.rows("SELECT picture, name, sex, birthday, email, address FROM learners WHERE id = ?",
                      {*learner}))
            packet.addRow({pictureAddress(row[0]), row[1], row[2], row[3], row[4], row[5]});
    return {std::move(packet)};
}

// All checks come before the single UPDATE, so a refusal leaves the record untouched. An
// unaccepted session key gives an empty table, which differs from a refusal, where a row carries
// the message.
Answer CourseService::update(const Form& form) {
    const auto learner = learnerOf(form);
    if (!learner) return {updatePacket()};
    const auto stored = db_.rows("SELECT password_hash FROM learners WHERE id = ?", {*learner});
    if (stored.empty() || !secrets::passwordMatches(stored[0][0], field(form, "oldpass")))
        return refused("旧口令不正确");
    const std::string& newPassword = field(form, "newpass");
    if (newPassword.empty()) return refused("新口令不能为空");
    const std::string& name = field(form, "name");
    if (text::trimmed(name).empty()) return refused("姓名不能为空");
    const std::string& sex = field(form, "sex");
    if (sex != "0" && sex != "1") return refused("性别不正确");
    const std::string& birthdayText = field(form, "birthday");
    std::optional<std::string> birthday = text::compactDate(birthdayText);
    // Text that is no date is refused, but a blank birthday is allowed and stored as an empty
    // string.
    if (!birthday) {
        if (!text::trimmed(birthdayText).empty()) return refused("生日格式不正确，请用年/月/日或年-月-日");
        birthday = "";
    }

    db_.run("UPDATE learners SET password_hash = ?, name = ?, sex = ?, birthday = ?, email = ?, address = ?"
            " WHERE id = ?",
            {secrets::hashPassword(newPassword), name, sex == "1" ? 1 : 0, *birthday, field(form, "email"),
             field(form, "address"), *learner});
    DataPacket packet = updatePacket();
    // The session is renewed only after the record is written, and the resulting key travels back
    // in the k column.
    packet.addRow({"1", sessions_.renew(field(form, "k"), *learner), ""});
    return {std::move(packet)};
}

} // namespace demo
