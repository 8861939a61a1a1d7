#pragma once

#include "PacketTable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A calendar date as read from an answer field.
struct AnswerDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

// Raised by every failed read: a closed dataset, an undeclared field, a value that does not convert.
class DatasetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised by Load for a body that is no readable data packet.
class PacketError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AnswerDataset;

// One field of the current row.
class AnswerField {
public:
    AnswerField(const AnswerDataset& dataset, std::size_t column) : dataset_(dataset), column_(column) {}
    // The value as GBK text.
    std::string AsString() const;
    // The value read as a whole number (optional blanks around an optional sign and decimal digits).
    std::int64_t AsInteger() const;
    // The value read as a date: "YYYYMMDD" (the packet's date form) or "YYYY-MM-DD"; anything else fails.
    AnswerDate AsDate() const;

private:
    const AnswerDataset& dataset_;
    std::size_t column_;
};

// The answer of one request: a table of named text columns and a cursor. Closed until Load succeeds.
class AnswerDataset {
public:
    // Reads a whole answer body; throws PacketError when it is no readable packet (the dataset stays closed).
    void Load(std::string_view body);

    bool Active() const { return active_; }
    void First();
    void Next();
    bool Eof() const;
    int RecordCount() const;
    AnswerField FieldByName(std::string_view name) const;

    const std::vector<std::string>& FieldNames() const { return table_.columns; }

private:
    friend class AnswerField;
    void requireActive() const;
    // The value in the current row as stored (see PacketTable).
    std::string_view value(std::size_t column) const;

    bool active_ = false;
    PacketTable table_;
    std::size_t cursor_ = 0;
};

// Runs `reading` and drops every error it raises: a closed dataset, a missing column or a value that does not
// convert ends the reading silently, and whatever was already done stays done.
void ReadAnswer(const std::function<void()>& reading);
