/*
 * Checks how AnswerDataset turns the bytes of an XML data packet into rows of GBK strings, and how
 * it behaves when those bytes are damaged. Most cases build a body with packet() and fieldList(),
 * pass it to Load, and compare what readAll collects with the expected Rows. Packets that cannot
 * be read must raise PacketError and leave the dataset closed, while wrong use of a dataset or a
 * value that does not convert raises DatasetError. The tests share no state, since each makes its
 * own datasets, and the tables carry a text naming the case that failed.
 */
#include "core/AnswerDataset.h"
#include "PacketBuilder.h"
#include "core/GbkText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Rewinds first, so the result does not depend on where the dataset stood, and leaves it past the
// last row. Cells come in the order of FieldNames, not in the order a row wrote its attributes. On
// a closed dataset First throws DatasetError.
Rows readAll(AnswerDataset& dataset) {
    Rows rows;
    for (dataset.First(); !dataset.Eof(); dataset.Next()) {
        std::vector<std::string> row;
        for (const auto& name : dataset.FieldNames())
            row.push_back(dataset.FieldByName(name).AsString());
        rows.push_back(row);
    }
    return rows;
}

// For bodies that must load: a PacketError is not caught here and fails the calling test. The
// dataset ends with the call, so tests that look at its state afterwards make their own.
Rows load(std::string_view body) {
    AnswerDataset dataset;
    dataset.Load(body);
    EXPECT_TRUE(dataset.Active());
    return readAll(dataset);
}

// May share its name with the namespace it calls, because a name before "::" is looked up among
// namespaces and types only, never functions.
std::string gbk(const char* utf8) {
    return gbk::fromUtf8(utf8);
}

TEST(AnswerDataset, ReadsRowsInOrderWithTheirDeclaredColumns) {
    AnswerDataset dataset;
    // The second row writes its attributes the other way round, so values placed by position
    // instead of by name would come out swapped.
    dataset.Load(
        packet(fieldList({"id", "name"}), "<ROW id=\"1\" name=\"one\"/>\r\n<ROW name=\"two\" id=\"2\"/>"));
    EXPECT_EQ(dataset.RecordCount(), 2);
    EXPECT_EQ(dataset.FieldNames(), (std::vector<std::string>{"id", "name"}));
    EXPECT_EQ(readAll(dataset), (Rows{{"1", "one"}, {"2", "two"}}));
    // readAll has already gone past the last row; one more Next must neither throw nor leave the
    // end.
    dataset.Next();
    EXPECT_TRUE(dataset.Eof());
}

TEST(AnswerDataset, EmptyRowDataGivesAnOpenEmptyDataset) {
    // An element closed in itself, an empty pair and a pair holding only a line end all mean no
    // rows, which is different from a closed dataset.
    for (const char* rowData : {"<ROWDATA/>", "<ROWDATA></ROWDATA>", "<ROWDATA>\n</ROWDATA>"}) {
        AnswerDataset dataset;
        dataset.Load(std::string("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>") + fieldList({"a"}) +
                     "</FIELDS></METADATA>" + rowData + "</DATAPACKET>");
        EXPECT_TRUE(dataset.Active());
        EXPECT_EQ(dataset.RecordCount(), 0);
        EXPECT_TRUE(dataset.Eof());
        // Finding a column needs only its declaration; a current row is needed when the value is
        // read.
        EXPECT_NO_THROW(dataset.FieldByName("a"));
    }
}

TEST(AnswerDataset, MissingAttributesAreEmptyAndUndeclaredOnesIgnored) {
    AnswerDataset dataset;
    dataset.Load(packet(fieldList({"a", "b"}), R"(<ROW a="x" RowState="4"/><ROW b="y" extra=""/><ROW/>)"));
    // A missing attribute reads as an empty string rather than an error, so a bare ROW still
    // counts as a row of empty cells.
    EXPECT_EQ(readAll(dataset), (Rows{{"x", ""}, {"", "y"}, {"", ""}}));
    // Being present in a row does not make an attribute a column: only the declared fields can be
    // asked for.
    EXPECT_THROW(dataset.FieldByName("RowState"), DatasetError);
}

TEST(AnswerDataset, DecodesEscapesAndReferences) {
    // Line ends written as references survive, but literal ones turn into blanks: "a\tb\r\nc\nd"
    // reads "a b c d", with the pair \r\n giving a single blank. A character GBK cannot hold, such
    // as 128512 (an emoji), becomes "?". The expected "\x01" stands apart from "Ac" because a hex
    // escape would otherwise swallow both letters as digits.
    const std::pair<std::string, std::string> cases[] = {
        {"&lt;&gt;&amp;&quot;&apos;", "<>&\"'"},
        {"line&#013;&#010;next", "line\r\nnext"},
        // Three digits, the form line ends take, around the ends of ASCII and of the digits.
        {"&#001;&#065;&#099;&#127;", "\x01"
                                     "Ac\x7F"},
        {"&#128;&#233;&#999;", gbk("\u0080\u00E9\u03E7")},
        {"&#20013;&#x4E2D;&#x4e2d;", gbk("中中中")},
        {"&#0000000065;", "A"},
        {"&#128512;", "?"},
        {"a\tb\r\nc\nd", "a b c d"},
        {"single ' quote", "single ' quote"},
    };
    // Everything written in the table is ASCII, so declaring UTF-8 must make no difference to the
    // result.
    for (const char* declaration : {"", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"}) {
        for (const auto& [written, value] : cases) {
            EXPECT_EQ(load(packet(fieldList({"v"}), "<ROW v=\"" + written + "\"/>", declaration)),
                      (Rows{{value}}))
                << written << declaration;
        }
    }
    // Inside single quotes a double quote is plain text and does not end the value.
    EXPECT_EQ(load(packet(fieldList({"v"}), "<ROW v='say \"hi\"'/>")), (Rows{{"say \"hi\""}}));
}

TEST(AnswerDataset, TakesTheTextEncodingFromTheBody) {
    const std::string utf8Rows = "<ROW 姓名=\"张三\" note=\"&#20013;ÿ\"/>";
    const std::string utf8Fields = fieldList({"姓名", "note"});
    // What the UTF-8 cases must give: names and values converted to GBK, the reference 20013
    // giving the same character as its literal form, and ÿ, which GBK lacks, replaced by "?".
    const Rows asGbk = {{gbk("张三"), gbk("中") + "?"}};
    struct Case {
        const char* what;
        std::string body;
        Rows rows;
    };
    // The bytes D6 D0 are 中 in GBK. A declared UTF-8 body that is not valid UTF-8 is kept as those
    // bytes, whereas a byte-order mark holds the body to UTF-8 and a broken byte turns into "?".
    // Without a declaration the bytes count as GBK, yet a reference is still converted, so both
    // spellings of 中 end up as D6 D0.
    const Case cases[] = {
        {"declared UTF-8", packet(utf8Fields, utf8Rows, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"),
         asGbk},
        {"declared utf-8, single quotes",
         packet(utf8Fields, utf8Rows, "<?xml version='1.0' encoding='utf-8'?>"), asGbk},
        {"byte-order mark", "\xEF\xBB\xBF" + packet(utf8Fields, utf8Rows), asGbk},
        {"byte-order mark, broken UTF-8",
         "\xEF\xBB\xBF" + packet(fieldList({"v"}), "<ROW v=\"a\xFF\"/>"),
         {{"a?"}}},
        {"declared UTF-8 but invalid",
         packet(fieldList({"v"}), "<ROW v=\"\xD6\xD0\"/>", "<?xml encoding=\"UTF-8\"?>"),
         {{"\xD6\xD0"}}},
        {"declared GBK",
         packet(fieldList({"v"}), "<ROW v=\"\xD6\xD0\"/>", "<?xml encoding=\"GBK\"?>"),
         {{"\xD6\xD0"}}},
        {"undeclared", packet(fieldList({"v"}), "<ROW v=\"\xD6\xD0&#20013;\"/>"), {{"\xD6\xD0\xD6\xD0"}}},
    };
    for (const auto& c : cases) {
        AnswerDataset dataset;
        ASSERT_NO_THROW(dataset.Load(c.body)) << c.what;
        EXPECT_EQ(readAll(dataset), c.rows) << c.what;
    }
    // Column names go through the same conversion as values, so a lookup has to use the GBK name.
    AnswerDataset dataset;
    dataset.Load(cases[0].body);
    EXPECT_EQ(dataset.FieldNames().front(), gbk("姓名"));
}

TEST(AnswerDataset, ReadsADeclaredUtf8BodyAsGbkBytesWhereverItBreaksUtf8) {
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const std::string fields = fieldList({"v", "w"});
    // Places text before the packet, inside w, or after the row. The column v always holds a valid
    // 中 and so shows how the whole body was read, even when the broken bytes lie somewhere else.
    auto body = [&](const std::string& before, const std::string& w, const std::string& after) {
        return declaration + before + packet(fields, "<ROW v=\"中\" w=\"" + w + "\"/>" + after);
    };
    const std::string asGbk = gbk("中");
    // The three UTF-8 bytes of 中, kept as they are when the body is not taken as UTF-8; gbk("中")
    // is the two bytes D6 D0.
    const std::string asBytes = "\xE4\xB8\xAD";
    struct Case {
        const char* what;
        std::string body;
        std::string v;
        std::string w;
    };
    // After 15 letters a three-byte character fills positions 15 to 17 of the value and so
    // straddles a step of sixteen counted from the value's start.
    const std::string pad(15, 'a');
    // One invalid sequence anywhere, even in a comment or an attribute nobody declared, switches
    // the whole body to plain bytes. The texts with \" in them close w early and open a further
    // attribute, which the quote added by body() then closes. The valid characters led by E0 and
    // ED are the counterpart of the overlong E0 80 80 and the surrogate ED A0 80: the lead byte
    // alone must not decide.
    const Case cases[] = {
        {"valid three-byte text across blocks", body("", pad + "中文" + pad + pad + "中", ""), asGbk,
         pad + gbk("中文") + pad + pad + asGbk},
        {"valid two- and four-byte sequences", body("", "é😀" + pad + "é", ""), asGbk,
         gbk("é") + "?" + pad + gbk("é")},
        {"valid sequences led by E0 and ED", body("", "ก한", ""), asGbk, "??"},
        {"invalid in a comment", body("<!-- \xFF -->", "x", ""), asBytes, "x"},
        {"invalid between rows", body("", "x", "\n\xC0\n"), asBytes, "x"},
        {"invalid in an undeclared attribute", body("", "x\" u=\"\xE4", ""), asBytes, "x"},
        {"invalid in an attribute name", body("", "x\" \xE4\xB8=\"", ""), asBytes, "x"},
        {"cut short late in a long value", body("", pad + pad + "\xE4\xB8" + "b", ""), asBytes,
         pad + pad +
             "\xE4\xB8"
             "b"},
        {"cut by a reference", body("", "\xE4\xB8&amp;", ""), asBytes, "\xE4\xB8&"},
        {"overlong", body("", "\xE0\x80\x80", ""), asBytes, "\xE0\x80\x80"},
        {"surrogate", body("", "\xED\xA0\x80", ""), asBytes, "\xED\xA0\x80"},
        {"stray continuation byte", body("", pad + "\x80", ""), asBytes, pad + "\x80"},
    };
    for (const auto& c : cases) {
        AnswerDataset dataset;
        ASSERT_NO_THROW(dataset.Load(c.body)) << c.what;
        EXPECT_EQ(readAll(dataset), (Rows{{c.v, c.w}})) << c.what;
    }
}

// The reader finds the ends of values ahead of where it stands, sixteen and sixty-four bytes at a time:
// every value must read the same, or be refused the same, at each place against those blocks, and with the
// body's end near or far.
TEST(AnswerDataset, ReadsValuesAlikeWhereverTheyLieInTheBody) {
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const std::string fields = fieldList({"v", "w"});
    const std::string chinese = "第12课 Lesson 12：指针与数组，C语言程序设计";
    struct Case {
        const char* what;
        std::string w;
        // What w reads as; nothing when the body is refused.
        std::optional<std::string> read;
    };
    // A sequence cut by a reference or by the closing quote is broken UTF-8, so the body falls
    // back to bytes and still loads. A less-than sign, a NUL or a bare ampersand makes the packet
    // unreadable under either encoding.
    const Case cases[] = {
        {"ASCII", "http://media.example.com/course/12/lesson.mp4",
         "http://media.example.com/course/12/lesson.mp4"},
        {"Chinese and ASCII", chinese, gbk(chinese.c_str())},
        {"references", "a &amp; b&#013;&#010;c&#x4E2D;", "a & b\r\nc" + gbk("中")},
        {"line ends and tabs", "a\tb\r\nc\nd", "a b c d"},
        {"broken UTF-8 is GBK",
         "ab\xE4\xB8"
         "c",
         "ab\xE4\xB8"
         "c"},
        {"stray continuation byte", chinese + "\x80", chinese + "\x80"},
        {"sequence cut by a reference", "\xE4\xB8&amp;", "\xE4\xB8&"},
        {"sequence cut by the closing quote", "ab\xE4\xB8", "ab\xE4\xB8"},
        {"less-than", "a<b", std::nullopt},
        {"NUL", std::string("a\0b", 3), std::nullopt},
        {"bare ampersand", "a & b", std::nullopt},
    };
    // Puts more text behind the value under test, so that a block read ahead can take in later
    // quotes and tags; with an empty rest the body ends soon after the value.
    const std::string after =
        "<ROW v=\"x\" w=\"y\"/><ROW v=\"x\" w=\"y\"/><ROW v=\"x\" w=\"y\"/><ROW v=\"x\"/>";
    for (const auto& c : cases) {
        for (const std::string& rest : {std::string(), after}) {
            // v moves w against the blocks, and w's own lead moves the case's bytes within the run.
            for (std::size_t shift = 0; shift < 64; ++shift) {
                // Leads of 0 to 16 letters take the case's first byte through each offset of a
                // sixteen-byte block and on into the next. Being ASCII, they add the same bytes to
                // the expected text whichever encoding applies.
                for (std::size_t lead = 0; lead < 17; ++lead) {
                    const std::string v(shift, 'p');
                    const std::string w = std::string(lead, 'q') + c.w;
                    const std::string body =
                        declaration + packet(fields, "<ROW v=\"" + v + "\" w=\"" + w + "\"/>" + rest);
                    const std::string where = std::string(c.what) + ", shifted by " + std::to_string(shift) +
                                              ", lead " + std::to_string(lead) +
                                              (rest.empty() ? ", at the end" : ", rows after");
                    AnswerDataset dataset;
                    if (!c.read) {
                        EXPECT_THROW(dataset.Load(body), PacketError) << where;
                        // A refused body leaves nothing to read, and the reads below would throw
                        // DatasetError.
                        continue;
                    }
                    ASSERT_NO_THROW(dataset.Load(body)) << where;
                    dataset.First();
                    EXPECT_EQ(dataset.FieldByName("v").AsString(), v) << where;
                    EXPECT_EQ(dataset.FieldByName("w").AsString(), std::string(lead, 'q') + *c.read) << where;
                }
            }
        }
    }
}

// A body cut inside a value, at every distance from where the value starts and with the value before it of
// every length: the reader must neither read past the body's end nor take what it holds for a row. The body
// lies in a block of its own size, where a read past it shows under the address sanitizer.
TEST(AnswerDataset, RefusesBodiesCutInsideAValue) {
    // Stops right after the opening quote of v, so the loops below decide how long v is and where
    // w begins.
    const std::string start = "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" + fieldList({"v", "w"}) +
                              "</FIELDS><PARAMS/></METADATA><ROWDATA><ROW v=\"";
    // None of these endings holds a double quote, so w never closes. The last one looks like a
    // proper end of the packet, but it lies inside the open value and must not be taken for tags.
    for (const char* ending : {"", "<", "&", "&amp", "\xE4", "</ROWDATA></DATAPACKET>"}) {
        for (std::size_t before = 0; before < 16; ++before) {
            for (std::size_t length = 0; length < 100; ++length) {
                const std::string body =
                    start + std::string(before, 'v') + "\" w=\"" + std::string(length, 'w') + ending;
                // A std::string keeps a NUL after its last byte, and a read one byte too far would
                // land on it unnoticed. This copy has no terminator and no spare room.
                const std::unique_ptr<char[]> exact(new char[body.size()]);
                std::memcpy(exact.get(), body.data(), body.size());
                AnswerDataset dataset;
                EXPECT_THROW(dataset.Load({exact.get(), body.size()}), PacketError)
                    << '"' << ending << "\" after " << before << " and " << length;
            }
        }
    }
}

// Rows usually name their values in column order, one blank apart and in double quotes; every other form of
// an attribute must read the same.
TEST(AnswerDataset, ReadsEachFormOfARowsAttributes) {
    const std::string fields = fieldList({"a", "b", "a_long_column_name"});
    // The names ab and b_ begin with the columns a and b, so a name compared only over the
    // column's length would overwrite their values with "x" and "y".
    const std::pair<const char*, std::string> cases[] = {
        {"column order", R"(<ROW a="1" b="2" a_long_column_name="3"/>)"},
        {"other order", R"(<ROW a_long_column_name="3" b="2" a="1"/>)"},
        {"blanks and single quotes", "<ROW  a = \"1\"\tb='2'\r\na_long_column_name='3' />"},
        {"undeclared names alike", R"(<ROW a="1" ab="x" b="2" b_="y" a_long_column_name="3"/>)"},
    };
    for (const auto& [what, row] : cases) {
        AnswerDataset dataset;
        ASSERT_NO_THROW(dataset.Load(packet(fields, row))) << what;
        EXPECT_EQ(readAll(dataset), (Rows{{"1", "2", "3"}})) << what;
    }
}

// Each row starts afresh however rows follow each other: its values, its count and the rule that a row
// names a column once.
TEST(AnswerDataset, ReadsEveryWayOneRowFollowsAnother) {
    const std::string fields = fieldList({"a", "b"});
    // ROWS and ROW_ start like a row but are other elements, and a ROW inside a comment is only
    // text; counting any of them would add to the three expected rows.
    const std::pair<const char*, std::string> cases[] = {
        {"back to back", R"(<ROW a="1" b="2"/><ROW a="3" b="4"/><ROW a="5" b="6"/>)"},
        {"blanks between", "<ROW a=\"1\" b=\"2\"/>\r\n\t <ROW a=\"3\" b=\"4\"/>\n<ROW a=\"5\" b=\"6\"/>\r\n"},
        {"name ended by a blank other than a space",
         "<ROW a=\"1\" b=\"2\"/><ROW\ta=\"3\" b=\"4\"/><ROW\r\na=\"5\" b=\"6\"/>"},
        {"other order in the next row", R"(<ROW a="1" b="2"/><ROW b="4" a="3"/><ROW a="5" b="6"/>)"},
        {"an element named like a row between",
         R"(<ROW a="1" b="2"/><ROWS a="x" b="y"/><ROW a="3" b="4"/><ROW_ a="x"/><ROW a="5" b="6"/>)"},
        {"a comment between",
         R"(<ROW a="1" b="2"/><!-- <ROW a="x"/> --><ROW a="3" b="4"/><ROW a="5" b="6"/>)"},
        {"a row with content among empty ones",
         R"(<ROW a="1" b="2"/><ROW a="3" b="4"><X/></ROW><ROW a="5" b="6"/>)"},
    };
    for (const auto& [what, rows] : cases) {
        AnswerDataset dataset;
        ASSERT_NO_THROW(dataset.Load(packet(fields, rows))) << what;
        EXPECT_EQ(readAll(dataset), (Rows{{"1", "2"}, {"3", "4"}, {"5", "6"}})) << what;
    }
    // Leaves out values that the neighbouring rows give: a cell carried over from the row before
    // would show up as "1" or "2" where an empty string is expected.
    EXPECT_EQ(load(packet(fields, R"(<ROW a="1"/><ROW/><ROW b="2"/><ROW></ROW><ROW a="3" b="4"/>)")),
              (Rows{{"1", ""}, {"", ""}, {"", "2"}, {"", ""}, {"3", "4"}}));
    // The first row's a does not count against the second row, but the second a within that row
    // does. The good row already read is not kept: the dataset ends up closed.
    AnswerDataset twice;
    EXPECT_THROW(twice.Load(packet(fields, R"(<ROW a="1" b="2"/><ROW a="3" b="4" a="5"/>)")), PacketError);
    EXPECT_FALSE(twice.Active());
}

// Values of a byte each, under names of a byte each: more values than the reader first makes room for.
TEST(AnswerDataset, ReadsPacketsOfTinyValues) {
    std::vector<std::string> names;
    // Gives each column its own capital letter as value, a="A" to z="Z". An attribute takes 6
    // bytes, a row 162, and the thousand rows hold 26,000 values.
    std::string row = "<ROW";
    for (char name = 'a'; name <= 'z'; ++name) {
        names.emplace_back(1, name);
        row += std::string(" ") + name + "=\"" + static_cast<char>(name - 'a' + 'A') + "\"";
    }
    row += "/>";
    std::string rows;
    for (int i = 0; i < 1000; ++i)
        rows += row;
    AnswerDataset dataset;
    dataset.Load(packet(fieldList(names), rows));
    ASSERT_EQ(dataset.RecordCount(), 1000);
    for (dataset.First(); !dataset.Eof(); dataset.Next()) {
        // The expected letter follows from the name, for example "c" gives "C", so a value landing
        // in a neighbouring column is noticed. ASSERT ends the test at the first mismatch instead
        // of reporting thousands.
        for (const std::string& name : names)
            ASSERT_EQ(dataset.FieldByName(name).AsString(), std::string(1, name[0] - 'a' + 'A'));
    }
}

TEST(AnswerDataset, AcceptsThePacketFormsTheServiceMaySend) {
    const std::string fields = fieldList({"a"});
    // Each form must give exactly one row with a = "1". A control byte such as \x01 passes as a
    // blank before the packet, and elements nested in a row are skipped, so the ROW inside <a>
    // adds no row. The less-than sign in the CDATA section is text and opens no tag.
    const std::pair<const char*, std::string> cases[] = {
        {"leading blanks", " \t\r\n\x01" + packet(fields, "<ROW a=\"1\"/>")},
        {"declaration and comments", "<?xml version=\"1.0\"?><!-- made by hand -->\n" +
                                         packet(fields, "<ROW a=\"1\"/>") + "\n<!-- end -->\n"},
        {"blanks inside tags", "<DATAPACKET ><METADATA\n><FIELDS><FIELD attrname = 'a' /></FIELDS></METADATA>"
                               "<ROWDATA><ROW\ta='1'\n/></ROWDATA ></DATAPACKET\r\n>"},
        {"nested content skipped",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"a\" fieldtype=\"nested\"><FIELDS/></FIELD>"
         "</FIELDS><PARAMS LCID=\"2052\"><X/></PARAMS></METADATA><ROWDATA><ROW "
         "a=\"1\"><a><ROW/></a><![CDATA[<]]>"
         "</ROW><!-- note --></ROWDATA><EXTRA/></DATAPACKET>"},
    };
    for (const auto& [what, body] : cases)
        EXPECT_EQ(load(body), (Rows{{"1"}})) << what;

    // ROWDATA may be the root by itself: the rows are counted although no column is declared for
    // their attributes.
    AnswerDataset rowsOnly;
    rowsOnly.Load("<ROWDATA><ROW a=\"1\"/><ROW/></ROWDATA>");
    EXPECT_EQ(rowsOnly.RecordCount(), 2);
    // The reverse case: with METADATA alone the dataset is open and knows its columns, but has no
    // rows.
    AnswerDataset metadataOnly;
    metadataOnly.Load("<METADATA><FIELDS>" + fields + "</FIELDS></METADATA>");
    EXPECT_EQ(metadataOnly.RecordCount(), 0);
    EXPECT_EQ(metadataOnly.FieldNames(), std::vector<std::string>{"a"});
}

TEST(AnswerDataset, RefusesBodiesThatAreNoReadablePacket) {
    const std::string fields = fieldList({"a"});
    // Texts containing a NUL are given with their length, as they would otherwise end at it. The
    // colon and the slash are the ASCII neighbours of "9" and "0" and probe the edges of the digit
    // check, and 1114112 is one past the last Unicode code point. In the row b, a, b the repeated
    // b stands just where column order expects it after a, so the check for repeats must hold
    // there too.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"blanks only", " \r\n"},
        {"text before the packet", "x" + packet(fields, "")},
        {"NUL before the packet", std::string(1, '\0') + packet(fields, "")},
        {"HTML page", "<html><body>Not found</body></html>"},
        {"lower-case element", "<datapacket><METADATA/></datapacket>"},
        {"wrong element after DATAPACKET", "<DATAPACKET><PARAMS/><ROWDATA/></DATAPACKET>"},
        {"empty DATAPACKET", "<DATAPACKET Version=\"2.0\"/>"},
        {"METADATA after ROWDATA", "<DATAPACKET><ROWDATA/><METADATA/></DATAPACKET>"},
        {"binary, versions 1 and 2", std::string("\x96\x19\xE0\xBD\x01\x00\x02\x00<DATAPACKET/>", 21)},
        {"binary, other form", std::string("\xCD\xAB\x00\x00<ROWDATA/>", 14)},
        {"cut short", packet(fields, "<ROW a=\"1\"/>").substr(0, 80)},
        {"mismatched end tag", "<ROWDATA><ROW></ROWDATA></ROW>"},
        {"unknown entity", packet(fields, "<ROW a=\"&nbsp;\"/>")},
        {"reference to NUL", packet(fields, "<ROW a=\"&#0;\"/>")},
        {"reference to NUL in three digits", packet(fields, "<ROW a=\"&#000;\"/>")},
        {"reference with a colon after its digits", packet(fields, "<ROW a=\"&#0:5;\"/>")},
        {"reference with a slash before its digits", packet(fields, "<ROW a=\"&#/65;\"/>")},
        {"reference of three digits without its end", packet(fields, "<ROW a=\"&#065\"/>")},
        {"reference out of range", packet(fields, "<ROW a=\"&#1114112;\"/>")},
        {"reference to a surrogate", packet(fields, "<ROW a=\"&#xD800;\"/>")},
        {"reference without digits", packet(fields, "<ROW a=\"&#x;\"/>")},
        {"reference of a hash alone", packet(fields, "<ROW a=\"&#;\"/>")},
        {"reference with a bad digit", packet(fields, "<ROW a=\"&#12a;\"/>")},
        {"reference with a capital X", packet(fields, "<ROW a=\"&#X41;\"/>")},
        {"reference without its end", packet(fields, "<ROW a=\"&#65\"/>")},
        {"reference too long", packet(fields, "<ROW a=\"&#00000000000000065;\"/>")},
        {"bare ampersand", packet(fields, "<ROW a=\"a & b\"/>")},
        {"less-than in a value", packet(fields, "<ROW a=\"a<b\"/>")},
        {"NUL in a value", packet(fields, std::string("<ROW a=\"a\0b\"/>", 14))},
        {"NUL between elements", packet(fields, std::string("<ROW/>\0<ROW/>", 13))},
        {"unquoted value", packet(fields, "<ROW a=1/>")},
        {"attributes run together", packet(fields, "<ROW a=\"1\"b=\"2\"/>")},
        {"attribute given twice", packet(fields, "<ROW a=\"1\" a=\"2\"/>")},
        {"attribute given again in column order",
         packet(fieldList({"a", "b"}), R"(<ROW b="1" a="2" b="3"/>)")},
        {"column declared twice", packet(fieldList({"a", "a"}), "")},
        {"column without a name", packet("<FIELD fieldtype=\"string\"/>", "")},
        {"text after the packet", packet(fields, "") + "x"},
        {"second root", packet(fields, "") + "<ROWDATA/>"},
        {"document type", "<!DOCTYPE x>" + packet(fields, "")},
        {"unterminated comment", "<!-- " + packet(fields, "")},
    };
    for (const auto& [what, body] : cases) {
        AnswerDataset dataset;
        // Starts from an open dataset, so the checks below show that a failed Load also discards
        // the rows of the earlier one.
        dataset.Load(packet(fields, "<ROW a=\"old\"/>"));
        EXPECT_THROW(dataset.Load(body), PacketError) << what;
        EXPECT_FALSE(dataset.Active()) << what;
        EXPECT_TRUE(dataset.Eof()) << what;
    }
}

TEST(AnswerDataset, ClosedDatasetRefusesEveryReadButEof) {
    AnswerDataset dataset;
    EXPECT_FALSE(dataset.Active());
    // Eof is the one question a closed dataset answers, so a loop that tests it first simply does
    // not run.
    EXPECT_TRUE(dataset.Eof());
    EXPECT_THROW(dataset.First(), DatasetError);
    EXPECT_THROW(dataset.Next(), DatasetError);
    EXPECT_THROW(dataset.RecordCount(), DatasetError);
    EXPECT_THROW(dataset.FieldByName("a"), DatasetError);
}

TEST(AnswerDataset, FieldsFailForUndeclaredNamesAndPastTheLastRow) {
    AnswerDataset dataset;
    dataset.Load(packet(fieldList({"a"}), "<ROW a=\"1\"/>"));
    EXPECT_THROW(dataset.FieldByName("b"), DatasetError);
    // Column names are compared with regard to case.
    EXPECT_THROW(dataset.FieldByName("A"), DatasetError);
    // The field is not tied to the row it was fetched on: AsString looks at the row current at the
    // time of the call. It therefore throws past the end and works again after First.
    const AnswerField a = dataset.FieldByName("a");
    dataset.Next();
    ASSERT_TRUE(dataset.Eof());
    EXPECT_THROW(a.AsString(), DatasetError);
    dataset.First();
    EXPECT_EQ(a.AsString(), "1");
}

// Replaces whatever the dataset held and leaves it on the one new row. The text goes into the
// attribute unescaped, so it must not contain a double quote, a less-than sign or a bare
// ampersand.
void loadValue(AnswerDataset& dataset, const std::string& text) {
    dataset.Load(packet(fieldList({"v"}), "<ROW v=\"" + text + "\"/>"));
}

TEST(AnswerDataset, ReadsWholeNumbers) {
    // Blanks around the number, a plus sign and leading zeros are accepted, and both ends of the
    // 64-bit range must come through exactly.
    const std::pair<std::string, std::int64_t> good[] = {
        {"42", 42},
        {" -7 ", -7},
        {"+3", 3},
        {"007", 7},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
    };
    AnswerDataset dataset;
    for (const auto& [text, number] : good) {
        loadValue(dataset, text);
        EXPECT_EQ(dataset.FieldByName("v").AsInteger(), number) << text;
    }
    // The two long numbers lie one beyond each end of the range and must be refused, not wrapped
    // or clamped. An empty cell is an error too, not zero.
    for (const char* text :
         {"", " ", "1.5", "12a", "1 2", "9223372036854775808", "-9223372036854775809", "--1", "+", "0x10"}) {
        loadValue(dataset, text);
        EXPECT_THROW(dataset.FieldByName("v").AsInteger(), DatasetError) << text;
    }
}

TEST(AnswerDataset, ReadsRealCalendarDates) {
    // Dates come as eight digits or as yyyy-mm-dd with two-digit month and day. Year 1 is the
    // lowest accepted.
    const std::pair<const char*, AnswerDate> good[] = {
        {"20240229", {2024, 2, 29}}, {"2024-02-29", {2024, 2, 29}}, {"00011231", {1, 12, 31}}};
    AnswerDataset dataset;
    for (const auto& [text, expected] : good) {
        loadValue(dataset, text);
        const AnswerDate date = dataset.FieldByName("v").AsDate();
        EXPECT_EQ(std::tie(date.year, date.month, date.day),
                  std::tie(expected.year, expected.month, expected.day))
            << text;
    }
    // The day must exist: 29 February passes for 2024 but not for 2023, and year, month or day
    // zero is refused. Unlike whole numbers, a date may not have a blank in front.
    for (const char* text : {"20230229", "2023-13-01", "2023/01/01", "", "202301", "00000101", "20230100",
                             "2023-1-01", "2023-01-1x", " 20230101"}) {
        loadValue(dataset, text);
        EXPECT_THROW(dataset.FieldByName("v").AsDate(), DatasetError) << text;
    }
}

TEST(AnswerDataset, ReadAnswerDropsEveryErrorAndKeepsWhatWasDone) {
    AnswerDataset closed;
    std::vector<std::string> shown;
    // The dataset is closed, so FieldByName throws before the second push_back runs; the entry
    // added first stays and the error goes no further.
    ReadAnswer([&] {
        shown.push_back("before");
        shown.push_back(closed.FieldByName("a").AsString());
    });
    EXPECT_EQ(shown, std::vector<std::string>{"before"});
    EXPECT_NO_THROW(ReadAnswer([] { throw std::runtime_error("any"); }));
    // An int is not a std::exception, so this holds only if ReadAnswer catches every type.
    EXPECT_NO_THROW(ReadAnswer([] { throw 1; }));
}

TEST(AnswerDataset, SurvivesHugeAndHostileBodies) {
    const std::string fields = fieldList({"a"});
    // 10 << 20 is 10,485,760 bytes, or 10 MiB, in a single value.
    const std::string bigValue(10 << 20, 'x');
    AnswerDataset dataset;
    dataset.Load(packet(fields, "<ROW a=\"" + bigValue + "\"/>"));
    EXPECT_EQ(dataset.FieldByName("a").AsString().size(), bigValue.size());

    std::string manyRows;
    for (int i = 0; i < 1'000'000; ++i)
        manyRows += "<ROW/>";
    dataset.Load(packet(fields, manyRows));
    EXPECT_EQ(dataset.RecordCount(), 1'000'000);

    // A million elements opened and none closed must end in a PacketError; a reader that called
    // itself for each level could exhaust the stack first.
    std::string deep;
    for (int i = 0; i < 1'000'000; ++i)
        deep += "<a>";
    EXPECT_THROW(dataset.Load(packet(fields, "<ROW>" + deep)), PacketError);
}

TEST(AnswerDataset, DamagedPacketsLoadOrFailCleanly) {
    const std::string original = packet(
        fieldList({"id", "名称"}), "<ROW id=\"1\" 名称=\"一&amp;二\"/><ROW id=\"2\"/><ROW 名称=\"&#013;\"/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    // The fixed seed gives the same damaged bodies on every run, so a failing round can be
    // repeated.
    std::mt19937 random(20240229);
    for (int round = 0; round < 20000; ++round) {
        std::string body = original;
        // One to four changes a round, each of which overwrites a byte, removes up to eight, or
        // inserts one.
        const int damage = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < damage; ++i) {
            const std::size_t at = random() % body.size();
            switch (random() % 3) {
            case 0:
                body[at] = static_cast<char>(random());
                break;
            case 1:
                body.erase(at, 1 + random() % 8);
                break;
            default:
                // Picks among the eleven bytes that matter most to the reader, including NUL and
                // E4, the lead byte of a three-byte UTF-8 sequence. The index runs from 0 to 10
                // and so never reaches the literal's own terminator.
                body.insert(at, 1, "<>\"'&;/=#\0\xE4"[random() % 11]);
                break;
            }
            // The next change takes a remainder by body.size(), which must not be zero.
            if (body.empty()) break;
        }
        AnswerDataset dataset;
        // PacketError is the only exception allowed here; any other type escapes and fails the
        // test.
        try {
            dataset.Load(body);
        } catch (const PacketError&) {
            EXPECT_FALSE(dataset.Active());
            continue;
        }
        // Some damage leaves a readable packet with other names or values, so the cells are read
        // but not compared with anything.
        ReadAnswer([&] { readAll(dataset); });
    }
}

} // namespace
