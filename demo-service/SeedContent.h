#pragma once

#include <string>
#include <vector>

// The fixed content every new data folder starts with. Tests and the README rely on it: change it only
// together with them.
namespace demo::seed {

// A catalog entry: a text starting with "#" is a header row (the "#" dropped), any other text a lesson.
using Entries = std::vector<std::string>;

struct Course {
    int id;
    std::string name;
    Entries entries;
};

struct Room {
    int id;
    std::string name;
    std::string summary;
    std::string endDate;
    bool active;
    std::vector<Course> courses;
};

struct Learner {
    std::string login;
    std::string password;
    std::string name;
    int sex;              // 0 男, 1 女
    std::string birthday; // YYYYMMDD or empty
    std::string email;
    std::string address;
    bool enabled;
    std::vector<int> roomIds;
};

const std::vector<Room>& rooms();
const std::vector<Learner>& learners();
const Entries& freeLessons();

} // namespace demo::seed
