/*
 * Fills an empty database in one pass: the tables first, then rooms with their courses and items,
 * then learners with their subscriptions, then the free lessons. That order follows the foreign
 * keys, since a subscription names a room that must already be there. The room and learner helpers
 * also draw the pictures and store just the file names in the rows. Those files are written
 * straight to disk, so a rollback takes back the rows but leaves the pictures.
 */
#include "Seed.h"

#include "Database.h"
#include "LessonVideos.h"
#include "Lettering.h"
#include "Pictures.h"
#include "Secrets.h"
#include "SeedContent.h"

namespace demo {

namespace {

namespace fs = std::filesystem;

// None of these statements says IF NOT EXISTS, so the script can run only once per database;
// seedIfNew checks for the learners table before it gets here. SQLite lets a UNIQUE column hold
// many NULLs, which is why all header rows can go without a play key.
constexpr const char* schema = R"(
CREATE TABLE learners (
    id INTEGER PRIMARY KEY,
    login TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    enabled INTEGER NOT NULL,
    name TEXT NOT NULL,
    sex INTEGER NOT NULL,
    birthday TEXT NOT NULL,
    email TEXT NOT NULL,
    address TEXT NOT NULL,
    picture TEXT NOT NULL
);
CREATE TABLE rooms (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    face TEXT NOT NULL,
    summary TEXT NOT NULL,
    end_date TEXT NOT NULL,
    active INTEGER NOT NULL
);
CREATE TABLE subscriptions (
    learner_id INTEGER NOT NULL REFERENCES learners(id),
    room_id INTEGER NOT NULL REFERENCES rooms(id),
    position INTEGER NOT NULL,
    PRIMARY KEY (learner_id, room_id)
);
CREATE TABLE courses (
    id INTEGER PRIMARY KEY,
    room_id INTEGER NOT NULL REFERENCES rooms(id),
    position INTEGER NOT NULL,
    name TEXT NOT NULL,
    cover TEXT NOT NULL
);
-- A header row has no play key and no video.
CREATE TABLE items (
    id INTEGER PRIMARY KEY,
    course_id INTEGER NOT NULL REFERENCES courses(id),
    position INTEGER NOT NULL,
    name TEXT NOT NULL,
    play_key TEXT UNIQUE,
    video TEXT
);
CREATE INDEX items_by_course ON items(course_id, position);
CREATE TABLE free_items (
    id INTEGER PRIMARY KEY,
    position INTEGER NOT NULL,
    name TEXT NOT NULL,
    video TEXT
);
)";

// The emptiness test has to come first, because front() on an empty string is undefined. An empty
// entry therefore counts as a lesson.
bool isHeader(const std::string& entry) {
    return !entry.empty() && entry.front() == '#';
}
// Drops exactly one character from a header, so "#Basics" becomes "Basics". The result points into
// `entry` and is valid only as long as that string lives.
std::string_view entryName(const std::string& entry) {
    return isHeader(entry) ? std::string_view(entry).substr(1) : std::string_view(entry);
}

void insertRooms(Database& db, const fs::path& pictures, Lettering& lettering) {
    // One counter runs through all rooms and courses, and headers use up numbers too. If the first
    // course holds a header and two lessons, they become 1001, 1002 and 1003, with play keys L1002
    // and L1003. An entry added in the middle of the seed content shifts the ids and keys of all
    // entries after it.
    std::int64_t nextItemId = 1001;
    for (const auto& room : seed::rooms()) {
        const std::string face = "room-" + std::to_string(room.id) + ".jpg";
        pictures::writeRoomFace(pictures / face, room.name, room.id, lettering);
        db.run("INSERT INTO rooms (id, name, face, summary, end_date, active) VALUES (?, ?, ?, ?, ?, ?)",
               {room.id, room.name, face, room.summary, room.endDate, room.active ? 1 : 0});
        // Starts again for each room, so positions are 1, 2, 3 within a room, while course ids
        // come from the content and must be unique across rooms.
        int coursePosition = 0;
        for (const auto& course : room.courses) {
            const std::string cover = "course-" + std::to_string(course.id) + ".jpg";
            pictures::writeCourseCover(pictures / cover, course.name, course.id, lettering);
            db.run("INSERT INTO courses (id, room_id, position, name, cover) VALUES (?, ?, ?, ?, ?)",
                   {course.id, room.id, ++coursePosition, course.name, cover});
            // Headers and lessons share this count, which keeps a header in its place between the
            // lessons around it.
            int itemPosition = 0;
            for (const auto& entry : course.entries) {
                const std::int64_t id = nextItemId++;
                if (isHeader(entry))
                    db.run("INSERT INTO items (id, course_id, position, name) VALUES (?, ?, ?, ?)",
                           {id, course.id, ++itemPosition, entryName(entry)});
                else
                    db.run("INSERT INTO items (id, course_id, position, name, play_key, video) "
                           "VALUES (?, ?, ?, ?, ?, ?)",
                           {id, course.id, ++itemPosition, entryName(entry), "L" + std::to_string(id),
                            LessonVideos::courseLessonFile(id)});
            }
        }
    }
}

// Inserts each learner, then the learner's subscriptions, which need the new row's id. The picture
// is drawn before that id exists, so its name comes from a running number instead.
void insertLearners(Database& db, const fs::path& pictures, Lettering& lettering) {
    int learnerIndex = 0;
    for (const auto& learner : seed::learners()) {
        // The counter goes up here and is used again below, so the first learner has 1 both in the
        // file name and in the drawing.
        const std::string picture = "learner-" + std::to_string(++learnerIndex) + ".jpg";
        pictures::writeLearnerPicture(pictures / picture, learner.name, learnerIndex, lettering);
        // The insert names no id, so SQLite assigns one; the value that run returns serves as the
        // learner's key in the subscriptions.
        const std::int64_t id =
            db.run("INSERT INTO learners (login, password_hash, enabled, name, sex, birthday, email, "
                   "address, picture) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {learner.login, secrets::hashPassword(learner.password), learner.enabled ? 1 : 0,
                    learner.name, learner.sex, learner.birthday, learner.email, learner.address, picture});
        int position = 0;
        // Learner and room together form the primary key, so a learner's list must not name the
        // same room twice.
        for (int roomId : learner.roomIds)
            db.run("INSERT INTO subscriptions (learner_id, room_id, position) VALUES (?, ?, ?)",
                   {id, roomId, ++position});
    }
}

void insertFreeLessons(Database& db) {
    int position = 0;
    for (const auto& entry : seed::freeLessons()) {
        // Raised before the branch so that headers count as well. The video file is chosen by this
        // position, so moving an entry also changes which file its lesson uses.
        ++position;
        if (isHeader(entry))
            db.run("INSERT INTO free_items (position, name) VALUES (?, ?)", {position, entryName(entry)});
        else
            db.run("INSERT INTO free_items (position, name, video) VALUES (?, ?, ?)",
                   {position, entryName(entry), LessonVideos::freeLessonFile(position)});
    }
}

} // namespace

void seedIfNew(Database& db, const fs::path& dataDir) {
    if (!db.rows("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'learners'").empty()) return;

    const fs::path pictures = dataDir / "media" / picturesFolder;
    const fs::path lessons = dataDir / "media" / lessonsFolder;
    // The folder must exist before the insert helpers write pictures into it. Creating a folder
    // that is already there is no error, so a repeated start passes here.
    fs::create_directories(pictures);
    // Lesson videos are made on their first request (see LessonVideos), not here.
    fs::create_directories(lessons);

    // One transaction: a start that dies half-way leaves no tables, and the next start seeds again.
    Lettering lettering;
    db.exec("BEGIN");
    try {
        // SQLite treats CREATE TABLE as part of the transaction, so the rollback below removes the
        // tables along with the rows.
        db.exec(schema);
        insertRooms(db, pictures, lettering);
        insertLearners(db, pictures, lettering);
        insertFreeLessons(db);
        db.exec("COMMIT");
    } catch (...) {
        db.exec("ROLLBACK");
        throw;
    }
}

} // namespace demo
