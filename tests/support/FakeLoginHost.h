#pragma once

#include "account/cLoginUnit.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// The main window as the login window sees it, recording what is asked of it.
class FakeLoginHost : public LoginHost {
public:
    void WriteSetting(const std::string& name, const std::string& value) override {
        if (refuseWrites) throw std::runtime_error("Unable to write to /settings/qvlProjects.ini");
        writes.emplace_back(name, value);
    }
    void styleWidget(QWidget* widget) override { styled.push_back(widget); }
    void disableAccountControls() override { accountControlsDisabled = true; }
    void minimiseApplication() override { ++minimised; }
    void handleException(const std::exception& error) override { errors.push_back(error.what()); }

    bool refuseWrites = false;
    std::vector<std::pair<std::string, std::string>> writes;
    std::vector<QWidget*> styled;
    bool accountControlsDisabled = false;
    int minimised = 0;
    std::vector<std::string> errors;
};
