#pragma once

#include "DataPacket.h"
#include "Versions.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

class Database;
class Sessions;

// The decoded fields of one request form (UTF-8).
using Form = std::map<std::string, std::string, std::less<>>;

struct Answer {
    DataPacket packet;
    bool sessionStarted = false; // a learner has just signed in
};

// What the nine endpoints answer, free of HTTP: the front checks that every field an endpoint names is
// present before it calls it.
class CourseService {
public:
    struct Settings {
        std::string baseAddress; // addresses in answers start with it
        Version minVersion;
        std::string newestVersionText;
    };

    struct Endpoint {
        const char* path;
        std::vector<const char*> fields;
        Answer (CourseService::*answer)(const Form&);
    };
    static const std::vector<Endpoint>& endpoints();

    CourseService(Database& db, Sessions& sessions, Settings settings);

    Answer login(const Form& form);
    Answer rooms(const Form& form);
    Answer catalog(const Form& form);
    Answer course(const Form& form);
    Answer freeLessons(const Form& form);
    Answer search(const Form& form);
    Answer detail(const Form& form);
    Answer basic(const Form& form);
    Answer update(const Form& form);

private:
    std::optional<std::int64_t> learnerOf(const Form& form);
    std::string pictureAddress(std::string_view file) const;
    std::string lessonAddress(std::string_view file) const;

    Database& db_;
    Sessions& sessions_;
    Settings settings_;
};

} // namespace demo
