#include "PacketReader.h"

#include "AnswerDataset.h"
#include "AsciiText.h"
#include "GbkTables.h"
#include "GbkText.h"
#include "PacketForm.h"
#include "PacketText.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

// The reader makes one pass over the body without recursion: an explicit stack of open elements (of
// bounded depth) tracks where it is, and each value goes straight from the body into the table's text.
// Helpers move a position that the caller holds, so the hot loop over the attributes of the rows keeps it
// in a local: as a member it would be stored and reloaded at every step.
namespace {

using ascii::isBlank;
using packet_text::NullSink;
using packet_text::StringSink;
using packet_text::TextSink;

[[noreturn]] void unreadable(const char* why) {
    throw PacketError(std::string("unreadable data packet: ") + why);
}

// Far deeper than any packet goes; a deeper body is an attack on the reader, not an answer.
constexpr std::size_t kMaxDepth = 256;
// Longest character reference read between "&" and ";" ("#x0010FFFF" and a few leading zeros).
constexpr std::size_t kMaxReferenceLength = 16;

constexpr std::array<bool, 256> nameEndBytes() {
    std::array<bool, 256> ends{};
    for (int b = 0; b <= 32; ++b)
        ends[b] = true;
    for (char c : std::string_view("=/><\"'&"))
        ends[static_cast<unsigned char>(c)] = true;
    return ends;
}
constexpr std::array<bool, 256> kNameEnd = nameEndBytes();

bool startsWith(const char* p, const char* end, std::string_view s) {
    return static_cast<std::size_t>(end - p) >= s.size() && std::memcmp(p, s.data(), s.size()) == 0;
}

void skipBlanks(const char*& p, const char* end) {
    while (p != end && isBlank(*p))
        ++p;
}

void expect(const char*& p, const char* end, char c) {
    if (p == end || *p != c) unreadable("malformed tag");
    ++p;
}

char spacedValueQuote(const char*& p, const char* end) {
    skipBlanks(p, end);
    expect(p, end, '=');
    skipBlanks(p, end);
    if (p == end || (*p != '"' && *p != '\'')) unreadable("unquoted attribute value");
    return *p++;
}

// After an attribute's name: reads up to the opening quote of its value and returns that quote.
inline char valueQuote(const char*& p, const char* end) {
    if (end - p >= 2 && p[0] == '=' && (p[1] == '"' || p[1] == '\'')) {
        p += 2;
        return p[-1];
    }
    return spacedValueQuote(p, end);
}

enum class TagEnd { None, Open, Empty };

// Before the next attribute of a start tag: passes the blanks and, at the tag's end (">" or "/>"), past it.
TagEnd tagEnd(const char*& p, const char* end) {
    const char* before = p;
    skipBlanks(p, end);
    if (p == end) unreadable("unfinished tag");
    if (*p == '>') {
        ++p;
        return TagEnd::Open;
    }
    if (*p == '/') {
        ++p;
        expect(p, end, '>');
        return TagEnd::Empty;
    }
    if (p == before) unreadable("attributes run together");
    return TagEnd::None;
}

char32_t namedCharacter(std::string_view name) {
    if (name == "amp") return '&';
    if (name == "lt") return '<';
    if (name == "gt") return '>';
    if (name == "quot") return '"';
    if (name == "apos") return '\'';
    unreadable("unknown entity");
}

template <bool Hex> int digitValue(char d) {
    if (d >= '0' && d <= '9') return d - '0';
    if constexpr (Hex) {
        const char lower = static_cast<char>(d | 0x20);
        if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
    }
    return -1;
}

// From the first digit of a character reference: its character; `q` is left at the ";". The number is read
// as it is scanned, in one pass, and a loop for each base keeps the hexadecimal tests off decimal digits.
template <bool Hex> char32_t numberedCharacter(const char*& q, const char* last) {
    const char* const digits = q;
    char32_t c = 0;
    for (; q != last && *q != ';'; ++q) {
        const int digit = digitValue<Hex>(*q);
        if (digit < 0) unreadable("bad character reference");
        c = c * (Hex ? 16 : 10) + static_cast<char32_t>(digit);
        if (c > 0x10FFFF) unreadable("bad character reference");
    }
    if (q == last) unreadable("bad reference");
    if (q == digits || c == 0 || (c >= 0xD800 && c <= 0xDFFF)) unreadable("bad character reference");
    return c;
}

// At "&": the character the reference stands for; `after` is set past its ";".
char32_t referencedCharacter(const char* p, const char* end, const char*& after) {
    // The ampersand is the reference text holds most, and four bytes tell it.
    if (end - p >= 5 && std::memcmp(p + 1, "amp;", 4) == 0) {
        after = p + 5;
        return '&';
    }
    const char* const last = p + std::min<std::size_t>(end - p, kMaxReferenceLength + 2);
    const char* q = p + 1;
    if (last - q >= 2 && q[0] == '#' && q[1] != ';') {
        const bool hex = q[1] == 'x';
        q += hex ? 2 : 1;
        const char32_t c = hex ? numberedCharacter<true>(q, last) : numberedCharacter<false>(q, last);
        after = q + 1;
        return c;
    }
    while (q != last && *q != ';')
        ++q;
    if (q == last) unreadable("bad reference");
    after = q + 1;
    return namedCharacter({p + 1, static_cast<std::size_t>(q - p - 1)});
}

// A column as rows name it: its pattern, its number and, to refuse a row that gives it twice, 1 + the row
// that last gave it a value. All the loop over a row's values needs of a column lies in this one place.
struct ColumnSlot {
    packet_text::NamePattern pattern;
    std::uint32_t column = 0;
    std::uint32_t lastRow = 0;
};

enum class Kind : std::uint8_t { DataPacket, Metadata, Fields, Field, Params, RowData, Row, Other };

struct OpenElement {
    Kind kind;
    std::string_view name;
    std::uint32_t children = 0;
};

class PacketReader {
public:
    // `utf8`: the body is valid UTF-8, and its values are kept as UTF-8 (and turned into GBK when read);
    // otherwise it is GBK already.
    PacketReader(std::string_view body, bool utf8)
        : p_(body.data()), end_(body.data() + body.size()), utf8_(utf8) {
        // No value comes out longer than it stands in the body, so the body's size bounds the text.
        table_.text.reset(new char[body.size() + packet_text::kTextSlack]);
        out_ = table_.text.get();
        // Room for a cell per eight bytes of body, more than packets need; growCells adds to it otherwise.
        cellCapacity_ = body.size() / 8 + 1;
        table_.cells.reset(new PacketCell[cellCapacity_]);
    }

    PacketTable read() {
        skipBlanks(p_, end_);
        for (;;) {
            if (p_ == end_ || *p_ != '<') unreadable("text before the first element");
            if (!skipMisc()) break;
            skipBlanks(p_, end_);
        }
        startTag();
        readContent();
        for (;;) {
            skipBlanks(p_, end_);
            if (p_ == end_) break;
            if (*p_ != '<' || !skipMisc()) unreadable("content after the packet");
        }
        for (std::uint32_t i = 0; i < table_.columns.size(); ++i)
            table_.columnIndex.emplace(table_.columns[i], i);
        table_.utf8Values = utf8_;
        return std::move(table_);
    }

private:
    std::string_view name(const char*& p) const {
        const char* start = p;
        while (p != end_ && !kNameEnd[static_cast<unsigned char>(*p)])
            ++p;
        if (p == start) unreadable("missing name");
        return {start, static_cast<std::size_t>(p - start)};
    }

    void skipPast(std::string_view terminator) {
        const std::size_t at = std::string_view(p_, end_ - p_).find(terminator);
        if (at == std::string_view::npos) unreadable("unterminated markup");
        p_ += at + terminator.size();
    }

    // At "<": skips a processing instruction or a comment; false when an element starts here.
    bool skipMisc() {
        if (startsWith(p_, end_, "<?")) {
            skipPast("?>");
        } else if (startsWith(p_, end_, "<!--")) {
            skipPast("-->");
        } else if (startsWith(p_, end_, "<!")) {
            unreadable("unexpected declaration");
        } else {
            return false;
        }
        return true;
    }

    // Passes over the character data before the next "<"; in a packet, at most the line breaks between rows.
    void skipText() {
        skipBlanks(p_, end_);
        if (p_ != end_ && *p_ == '<') return;
        const auto* lt = static_cast<const char*>(std::memchr(p_, '<', end_ - p_));
        if (lt == nullptr) unreadable("unclosed element");
        if (std::memchr(p_, '\0', lt - p_) != nullptr) unreadable("NUL byte");
        p_ = lt;
    }

    void readContent() {
        while (!open_.empty()) {
            skipText();
            const char second = end_ - p_ >= 2 ? p_[1] : '\0';
            if (second == '/') {
                endTag();
            } else if (second == '!' && startsWith(p_, end_, "<![CDATA[")) {
                skipPast("]]>");
            } else if (second == '!' || second == '?') {
                skipMisc();
            } else {
                startTag();
            }
        }
    }

    void startTag() {
        ++p_;
        const std::string_view tag = name(p_);
        const Kind kind = classify(tag);
        bool empty;
        if (kind == Kind::Row) {
            empty = rowAttributes();
        } else {
            empty = attributes(kind);
        }
        if (empty) {
            finish(kind, 0);
        } else {
            if (open_.size() == kMaxDepth) unreadable("nested too deeply");
            open_.push_back({kind, tag});
        }
    }

    void endTag() {
        p_ += 2;
        const std::string_view tag = name(p_);
        skipBlanks(p_, end_);
        expect(p_, end_, '>');
        if (tag != open_.back().name) unreadable("mismatched end tag");
        finish(open_.back().kind, open_.back().children);
        open_.pop_back();
    }

    static void finish(Kind kind, std::uint32_t children) {
        if (kind == Kind::DataPacket && children == 0) unreadable("empty DATAPACKET");
    }

    Kind classify(std::string_view tag) {
        if (open_.empty()) {
            if (tag == "DATAPACKET") return Kind::DataPacket;
            if (tag == "METADATA") return Kind::Metadata;
            if (tag == "ROWDATA") return Kind::RowData;
            unreadable("unexpected first element");
        }
        OpenElement& parent = open_.back();
        const bool first = parent.children++ == 0;
        switch (parent.kind) {
        case Kind::DataPacket:
            // The columns must be known before the first row, so METADATA comes first or not at all.
            if (tag == "METADATA" && first) return Kind::Metadata;
            if (tag == "ROWDATA") return Kind::RowData;
            if (first || tag == "METADATA") unreadable("unexpected element in DATAPACKET");
            return Kind::Other;
        case Kind::Metadata:
            if (tag == "FIELDS") return Kind::Fields;
            if (tag == "PARAMS") return Kind::Params;
            return Kind::Other;
        case Kind::Fields:
            return tag == "FIELD" ? Kind::Field : Kind::Other;
        case Kind::RowData:
            return tag == "ROW" ? Kind::Row : Kind::Other;
        default:
            return Kind::Other;
        }
    }

    // Reads the attributes of any start tag but ROW up to the tag's end; true when the element is empty.
    bool attributes(Kind kind) {
        std::optional<std::string> columnName;
        TagEnd end;
        while ((end = tagEnd(p_, end_)) == TagEnd::None) {
            const std::string_view attribute = name(p_);
            const char quote = valueQuote(p_, end_);
            if (kind == Kind::Field && attribute == "attrname") {
                std::string text;
                StringSink sink{&text};
                p_ = value(p_, quote, sink);
                columnName = std::move(text);
            } else {
                NullSink sink;
                p_ = value(p_, quote, sink);
            }
        }
        if (kind == Kind::Field) addColumn(std::move(columnName));
        return end == TagEnd::Empty;
    }

    void addColumn(std::optional<std::string> bodyName) {
        if (!bodyName || bodyName->empty()) unreadable("FIELD without attrname");
        const auto column = static_cast<std::uint32_t>(columns_.size() - 1);
        if (!bodyIndex_.emplace(*bodyName, column).second) unreadable("repeated column name");
        table_.columns.push_back(utf8_ ? gbk::fromUtf8(*bodyName) : *bodyName);
        columns_.insert(columns_.end() - 1, {packet_text::NamePattern(*bodyName), column});
    }

    // After an empty row: true, past the next row's name, when another row follows, blanks apart.
    static bool nextRow(const char*& p, const char* end) {
        const char* q = p;
        skipBlanks(q, end);
        if (end - q < 5 || std::memcmp(q, "<ROW", 4) != 0 || !kNameEnd[static_cast<unsigned char>(q[4])])
            return false;
        p = q + 4;
        return true;
    }

    // Reads the attributes of a ROW into the row's cells, and those of the empty rows that follow it, up to a
    // row that is not empty (true) or up to what is no row (false). What the loop uses is held in locals: the
    // values are written through char pointers, which could alias any member, so members would be loaded
    // again after every write.
    bool rowAttributes() {
        const char* p = p_;
        const char* const end = end_;
        char* out = out_;
        const char* const text = table_.text.get();
        PacketCell* cells = table_.cells.get();
        std::uint32_t cellCount = cellCount_;
        const auto columns = static_cast<std::uint32_t>(columns_.size() - 1);
        auto rowMark = static_cast<std::uint32_t>(table_.rowEnds.size() + 1);
        // Rows name their values in column order, one blank apart and in double quotes, so the attribute at
        // hand is nearly always the next column's in that form; anything else takes the general way.
        ColumnSlot* next = columns_.data();
        packet_text::SpecialIndex index(end);
        // A row gives each column once at most, so room for a cell per column, made sure of per row, lets
        // every value be stored without a test.
        if (cellCapacity_ - cellCount < columns) cells = growCells(cellCount, columns);
        for (;;) {
            ColumnSlot* slot;
            char quote = '"';
            if (next->pattern.matches(p, end)) {
                slot = next;
                p += next->pattern.size();
            } else {
                const TagEnd tag = tagEnd(p, end);
                if (tag != TagEnd::None) {
                    table_.rowEnds.push_back(cellCount);
                    // Rows follow each other in the body: the next one is read without leaving the loop.
                    if (tag == TagEnd::Empty && nextRow(p, end)) {
                        if (cellCapacity_ - cellCount < columns) cells = growCells(cellCount, columns);
                        ++open_.back().children;
                        ++rowMark;
                        next = columns_.data();
                        continue;
                    }
                    p_ = p;
                    out_ = out;
                    cellCount_ = cellCount;
                    return tag == TagEnd::Empty;
                }
                const auto found = bodyIndex_.find(name(p));
                quote = valueQuote(p, end);
                if (found == bodyIndex_.end()) {
                    NullSink sink;
                    p = value(p, quote, sink);
                    continue;
                }
                slot = columns_.data() + found->second;
            }
            next = slot + 1;
            if (slot->lastRow == rowMark) unreadable("repeated attribute");
            slot->lastRow = rowMark;
            const std::uint32_t column = slot->column;
            char* const start = out;
            p = quote == '"' ? cellValue<'"'>(p, end, out, index) : cellValue<'\''>(p, end, out, index);
            // An empty value is no cell: it is written and not counted.
            cells[cellCount] = {column, static_cast<std::uint32_t>(start - text),
                                static_cast<std::uint32_t>(out - start)};
            cellCount += out != start;
        }
    }

    // Makes room for `more` cells after the first `count`, at least doubling it, and returns where the cells
    // now are.
    PacketCell* growCells(std::uint32_t count, std::size_t more) {
        const std::size_t capacity = std::max(2 * cellCapacity_, count + more);
        std::unique_ptr<PacketCell[]> cells(new PacketCell[capacity]);
        std::copy_n(table_.cells.get(), count, cells.get());
        table_.cells = std::move(cells);
        cellCapacity_ = capacity;
        return table_.cells.get();
    }

    // value() into the table's text at `out`, for a value whose quote is known when compiling, which lets the
    // scan of a row's values keep its constants in registers. Values in double quotes, the way rows write
    // them, find their ends through `index`.
    template <char Quote>
    const char* cellValue(const char* p, const char* end, char*& out,
                          packet_text::SpecialIndex& index) const {
        TextSink sink{out};
        for (;;) {
            if constexpr (Quote == '"') {
                p = packet_text::copyPlainIndexed(p, end, sink, index);
            } else {
                p = packet_text::copyPlain<Quote>(p, end, sink);
            }
            if (p == end) unreadable("unfinished attribute value");
            if (*p == Quote) break;
            p = special(p, end, sink);
        }
        out = sink.out;
        return p + 1;
    }

    // At a byte of a value other than its plain bytes and its closing quote: writes what it stands for and
    // returns the position after it.
    template <class Sink> const char* special(const char* p, const char* end, Sink& sink) const {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '&') return reference(p, end, sink);
        if (c == '<' || c == 0) unreadable("bad character in attribute value");
        // Line ends and tabs in a value stand for blanks (a CR LF pair for one), as in any XML.
        ++p;
        if (c == '\r' && p != end && *p == '\n') ++p;
        sink.put(c == '\t' || c == '\n' || c == '\r' ? ' ' : static_cast<char>(c));
        return p;
    }

    // Decodes an attribute value from after its opening quote up to its closing quote into the sink, in the
    // body's encoding, and returns the position after the closing quote. The values of rows take cellValue.
    template <class Sink> const char* value(const char* p, char quote, Sink& sink) {
        const char* const end = end_;
        for (;;) {
            p = packet_text::copyPlain(p, end, quote, sink);
            if (p == end) unreadable("unfinished attribute value");
            if (*p == quote) break;
            p = special(p, end, sink);
        }
        return p + 1;
    }

    // At "&": writes the character referred to, in the body's encoding, and returns the position after the
    // reference.
    template <class Sink> const char* reference(const char* p, const char* end, Sink& sink) const {
        // "&amp;" and the three-digit references of line ends ("&#013;") are nearly all that values hold;
        // they are read here, without a call.
        if (end - p >= 6) {
            if (std::memcmp(p + 1, "amp;", 4) == 0) {
                sink.put('&');
                return p + 5;
            }
            const unsigned d0 = static_cast<unsigned char>(p[2]) - '0';
            const unsigned d1 = static_cast<unsigned char>(p[3]) - '0';
            const unsigned d2 = static_cast<unsigned char>(p[4]) - '0';
            const unsigned c = d0 * 100 + d1 * 10 + d2;
            if (p[1] == '#' && p[5] == ';' && (d0 | d1 | d2) < 10 && c - 1 < 0x7F) {
                sink.put(static_cast<char>(c));
                return p + 6;
            }
        }
        const char* after;
        const char32_t c = referencedCharacter(p, end, after);
        if (c < 0x80) {
            sink.put(static_cast<char>(c));
            return after;
        }
        char bytes[4];
        const char* bytesEnd =
            utf8_ ? gbk::detail::putUtf8(bytes, c) : gbk::detail::putGbk(bytes, c, gbk::detail::tables());
        sink.write(bytes, bytesEnd - bytes);
        return after;
    }

    const char* p_;
    const char* const end_;
    const bool utf8_;
    PacketTable table_;
    char* out_;
    std::uint32_t cellCount_ = 0;
    std::size_t cellCapacity_;
    // Column names as the body writes them (UTF-8 in a UTF-8 body), which is how rows name them: a slot per
    // column in column order, and one more whose pattern matches nothing, and an index from name to column.
    std::vector<ColumnSlot> columns_ = std::vector<ColumnSlot>(1);
    NameIndex bodyIndex_;
    std::vector<OpenElement> open_;
};

} // namespace

PacketTable readPacket(std::string_view body) {
    if (packet_form::isBinary(body)) unreadable("binary packet form");
    if (body.size() >= std::numeric_limits<std::uint32_t>::max() - packet_text::kTextSlack)
        unreadable("body too large");
    const bool byteOrderMark = body.starts_with(packet_form::kUtf8Bom);
    if (byteOrderMark) body.remove_prefix(packet_form::kUtf8Bom.size());
    if (byteOrderMark || packet_form::declaresUtf8(body)) {
        // The whole body is checked in one pass before it is read: the check runs many times faster alone
        // than woven into the reading of the values. A declared UTF-8 body that is no UTF-8 is GBK; one that
        // starts with the mark is broken UTF-8.
        if (gbk::isValidUtf8(body)) return PacketReader(body, true).read();
        if (byteOrderMark) {
            const std::string gbkBody = gbk::fromUtf8(body);
            return PacketReader(gbkBody, false).read();
        }
    }
    return PacketReader(body, false).read();
}
