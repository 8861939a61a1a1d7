/*
 * Gives typed access to a parsed packet, one current row at a time. Load fills the table, First
 * and Next move the cursor, and FieldByName returns a small handle that fetches its value only
 * when converted. Failed reads raise DatasetError, which ReadAnswer turns into a quiet end of the
 * reading.
 */
#include "AnswerDataset.h"

#include "AsciiText.h"
#include "GbkText.h"
#include "PacketReader.h"

#include <climits>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int digitsValue(std::string_view digits) {
    int value = 0;
    for (char c : digits) {
        // The -1 falls outside every range that AsDate checks, so a stray character is rejected
        // there.
        if (!isDigit(c)) return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

} // namespace

void AnswerDataset::Load(std::string_view body) {
    // Closed and emptied first, so if readPacket throws, no row of the previous answer can still
    // be read.
    active_ = false;
    cursor_ = 0;
    table_ = PacketTable{};
    table_ = readPacket(body);
    active_ = true;
}

void AnswerDataset::requireActive() const {
    if (!active_) throw DatasetError("the dataset is closed");
}

void AnswerDataset::First() {
    requireActive();
    cursor_ = 0;
}

void AnswerDataset::Next() {
    requireActive();
    // The cursor stops one past the last row, so further calls change nothing and Eof stays true.
    if (cursor_ < table_.rowCount()) ++cursor_;
}

bool AnswerDataset::Eof() const {
    return !active_ || cursor_ >= table_.rowCount();
}

int AnswerDataset::RecordCount() const {
    requireActive();
    return table_.rowCount() > INT_MAX ? INT_MAX : static_cast<int>(table_.rowCount());
}

AnswerField AnswerDataset::FieldByName(std::string_view name) const {
    requireActive();
    const auto found = table_.columnIndex.find(name);
    if (found == table_.columnIndex.end()) throw DatasetError("the answer has no field " + std::string(name));
    // The handle keeps the column but not the row, so the same field gives another row's value
    // after Next.
    return AnswerField(*this, found->second);
}

std::string_view AnswerDataset::value(std::size_t column) const {
    requireActive();
    // A field kept across another Load may name a column that the new table lacks.
    if (column >= table_.columns.size()) throw DatasetError("the field is gone");
    if (Eof()) throw DatasetError("no current row");
    return table_.value(cursor_, static_cast<std::uint32_t>(column));
}

std::string AnswerField::AsString() const {
    const std::string_view value = dataset_.value(column_);
    return dataset_.table_.utf8Values ? gbk::fromUtf8(value) : std::string(value);
}

// Digits, signs, dashes and blanks are the same bytes in UTF-8 and GBK, and no other byte passes, so numbers
// and dates are read from the stored bytes whatever the body's encoding.
std::int64_t AnswerField::AsInteger() const {
    std::string_view text = ascii::trimmedView(dataset_.value(column_));
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) throw DatasetError("not a whole number");
    // Gathered as a negative number, which reaches one further than a positive one.
    std::int64_t value = 0;
    for (char c : text) {
        if (!isDigit(c)) throw DatasetError("not a whole number");
        const int digit = c - '0';
        // Tested before multiplying, so the value cannot overflow. With -922337203685477580
        // gathered, a digit 8 gives exactly INT64_MIN and passes, while a 9 is refused.
        if (value < (INT64_MIN + digit) / 10) throw DatasetError("number out of range");
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == INT64_MIN) throw DatasetError("number out of range");
        value = -value;
    }
    return value;
}

AnswerDate AnswerField::AsDate() const {
    const std::string_view text = dataset_.value(column_);
    AnswerDate date;
    if (text.size() == 8) {
        date = {digitsValue(text.substr(0, 4)), digitsValue(text.substr(4, 2)),
                digitsValue(text.substr(6, 2))};
    } else if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
        date = {digitsValue(text.substr(0, 4)), digitsValue(text.substr(5, 2)),
                digitsValue(text.substr(8, 2))};
    } else {
        throw DatasetError("not a date");
    }
    // The month is checked before daysInMonth uses it as an index. "20240229" passes because 2024
    // is a leap year; "20230229" fails, as 29 exceeds 28.
    if (date.year < 1 || date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > daysInMonth(date.year, date.month))
        throw DatasetError("not a date");
    return date;
}

void ReadAnswer(const std::function<void()>& reading) {
    try {
        reading();
    } catch (...) {
        // Whatever stops the reading ends it silently; what was done before stays.
    }
}
