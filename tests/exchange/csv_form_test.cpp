// The CSV form as text: the quoting of fields, the header and a plant's row
// as the export writes them, and the splitting of a text into rows.
#include "exchange/csv_form.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "csv_support.hpp"
#include "exchange/export_file.hpp"

namespace kv::exchange_test {
namespace {

TEST(CsvFieldTest, FieldsAreQuotedOnlyWhenTheyMustBe) {
  struct Case {
    const char* text;
    const char* written;
  };
  // Blanks at either end force quotes, while blanks and semicolons inside a field do not. A field
  // that is one quote comes out as four: the opening one, the quote written twice and the closing
  // one.
  const Case cases[] = {
      {"Red maple", "Red maple"},
      {"", ""},
      {"Native to China, Korea", "\"Native to China, Korea\""},
      {"the \"Bloodgood\" form", "\"the \"\"Bloodgood\"\" form\""},
      {"\"", "\"\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"line\nfeed", "\"line\nfeed\""},
      {" leading blank", "\" leading blank\""},
      {"trailing blank ", "\"trailing blank \""},
      {"inner  blanks; semicolon", "inner  blanks; semicolon"},
  };
  for (const Case& c : cases) EXPECT_EQ(CsvField(c.text), c.written) << c.text;
}

class CsvRowTest : public ExchangeTest {};

TEST_F(CsvRowTest, TheHeaderIsTheFormsLabels) {
  std::string expected = kAllLabels;
  // kAllLabels parts its labels with a comma and a blank, the CSV header with a comma alone. The
  // search goes on from the comma just written: "A, B, C" becomes "A,B, C" at position 1, then
  // "A,B,C" at position 3.
  for (size_t at = expected.find(", "); at != std::string::npos; at = expected.find(", ", at))
    expected.replace(at, 2, ",");
  EXPECT_EQ(CsvHeader(), expected);
}

// Hardiness Zone, Soil Type, Growth Rate and Fertility Needs have the same
// lists in both editions.
TEST_F(CsvRowTest, APlantsRowHoldsTextsInUtf8WithNoChoiceEmpty) {
  // The bytes are code page 437: 0x90 is É and 0x85 is à, and each becomes two bytes in UTF-8. The
  // comma and the quotes also force the cell into quotes.
  PlantRec rec = Plant("Acer", "saccharum", "\x90rable \x85 sucre, \"hard\" maple");
  SetFieldCode(rec, 18, 6);  // Hardiness Zone #6/-10 to   0 F
  SetFieldCode(rec, 19, 1);  // Soil Type "Clay " loses its blank
  SetFieldCode(rec, 23, 3);  // Growth Rate Fast
  SetFieldCode(rec, 24, 0);  // Fertility Needs: No Choice
  SetFieldText(rec, 32, " Sap 2\xF8 sweeter");
  SetFieldText(rec, 34, "Leaves \xAB to \xAC red");
  // A row has thirty cells. Field 18 goes to cell 17, but the five use slots, fields 27 to 31,
  // share cell 26, so field 32 follows in cell 27 and field 34 in cell 29. Cells not filled below,
  // such as cell 23 for Fertility Needs, must come out as nothing between commas.
  std::vector<std::string> cells(30);
  if (kKvw) {
    cells[0] = "Acer";
    cells[1] = "saccharum";
    cells[2] = "\"\xC3\x89rable \xC3\xA0 sucre, \"\"hard\"\" maple\"";
  } else {
    // In this edition genus and species share the first cell, the common name is the second, and
    // the third stays empty.
    cells[0] = "Acer saccharum";
    cells[1] = "\"\xC3\x89rable \xC3\xA0 sucre, \"\"hard\"\" maple\"";
  }
  cells[17] = "#6/-10 to   0 F";
  cells[18] = "Clay";
  cells[22] = "Fast";
  cells[27] = "\" Sap 2\xC2\xB0 sweeter\"";
  cells[29] = "Leaves \xC2\xBD to \xC2\xBC red";
  std::string expected;
  for (size_t i = 0; i < cells.size(); ++i) expected += (i > 0 ? "," : "") + cells[i];
  EXPECT_EQ(CsvRow(rec), expected);
}

TEST_F(CsvRowTest, UsesAreJoinedInSlotOrderAndTheExportFileHasTheHeaderFirst) {
  PlantRec rec = Plant("Acer", "rubrum", "Red maple");
  // Only the second and the fifth slot are filled, and the higher code comes first. So empty slots
  // must leave no stray semicolon, and the slots, not the codes, must set the order.
  SetFieldCode(rec, 28, 2);
  SetFieldCode(rec, 31, 1);
  const std::string uses = kKvw ? "Windbreak; Erosion" : "Mass Planting; Borders";
  EXPECT_EQ(CsvCell(rec, 27), uses);
  MakeSet("SET", {rec, Plant("Abies", "alba", "Silver fir")});
  const ExportResult r = ExportSet(Name("SET"), ExportForm::kCsv, report_);
  EXPECT_EQ(r.failure, 0);
  EXPECT_EQ(r.written, 2);
  EXPECT_FALSE(Exists("SET.txt"));
  // Three name cells hold two commas, and 27 more make the 29 that part thirty cells. The row with
  // uses splits those 27 into 24 before the uses and 3 after. The fir is stored second but
  // exported first, by scientific name.
  const std::string empty_row = NameCells("Abies", "alba", "Silver fir") + std::string(27, ',');
  const std::string row =
      NameCells("Acer", "rubrum", "Red maple") + std::string(24, ',') + uses + std::string(3, ',');
  EXPECT_EQ(ReadText("SET.csv"), CsvHeader() + "\r\n" + empty_row + "\r\n" + row + "\r\n");
}

// The two lists run in step: fields[i] starts on line lines[i].
struct Row {
  std::vector<std::string> fields;
  std::vector<int64_t> lines;
};

// The rows of text, with the syntax errors as "line:column".
std::vector<Row> Rows(const std::string& text, std::vector<std::string>* errors) {
  const std::unique_ptr<TextReader> reader = ReaderOf(text);
  CsvRowReader rows(*reader);
  std::vector<Row> out;
  std::vector<CsvRawField> fields;
  std::vector<CsvSyntaxError> syntax;
  // Next fills the fields anew for each row but adds to the syntax errors, so those of earlier
  // rows are still there after the call that returns false.
  while (rows.Next(&fields, &syntax)) {
    Row row;
    for (const CsvRawField& f : fields) {
      row.fields.push_back(f.bytes);
      row.lines.push_back(f.line);
    }
    out.push_back(row);
  }
  for (const CsvSyntaxError& e : syntax)
    errors->push_back(std::to_string(e.line) + ":" + std::to_string(e.column));
  return out;
}

TEST(CsvRowReaderTest, RowsAndTheLinesTheirFieldsStartOn) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::vector<int64_t>> lines;
  };
  const Case cases[] = {
      {"CR LF rows, the last without its end",
       "a,b\r\nc,d",
       {{"a", "b"}, {"c", "d"}},
       {{1, 1}, {2, 2}}},
      {"LF and lone CR end rows too", "a\nb\rc\r\n", {{"a"}, {"b"}, {"c"}}, {{1}, {2}, {3}}},
      {"quoted commas, quotes and line ends",
       "\"x,y\",\"say \"\"hi\"\"\",\"one\r\ntwo\"\r\nz",
       {{"x,y", "say \"hi\"", "one\r\ntwo"}, {"z"}},
       {{1, 1, 1}, {3}}},
      {"empty fields and an empty quoted one", ",\"\",\r\n", {{"", "", ""}}, {{1, 1, 1}}},
      {"a blank line is a row of one empty field",
       "a\r\n\r\nb\r\n",
       {{"a"}, {""}, {"b"}},
       {{1}, {2}, {3}}},
      {"a byte-order mark is skipped",
       "\xEF\xBB\xBF"
       "a,b\r\n",
       {{"a", "b"}},
       {{1, 1}}},
      {"bytes that only begin a mark are text", "\xEF\xBB,x", {{"\xEF\xBB", "x"}}, {{1, 1}}},
      {"nothing at all is no row", "", {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    const std::vector<Row> rows = Rows(c.text, &errors);
    EXPECT_TRUE(errors.empty()) << c.what;
    // The loop below indexes the expected rows by i, so a wrong count has to end the test here.
    ASSERT_EQ(rows.size(), c.rows.size()) << c.what;
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].fields, c.rows[i]) << c.what << " row " << i;
      EXPECT_EQ(rows[i].lines, c.lines[i]) << c.what << " row " << i;
    }
  }
}

TEST(CsvRowReaderTest, BreaksOfTheQuotingRulesAreToldWhereTheyAre) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> errors;  // line:column
    std::vector<std::vector<std::string>> rows;
  };
  const Case cases[] = {
      {"a quote inside an unquoted field", "a,b\"c\r\nd", {"1:2"}, {{"a", "b\"c"}, {"d"}}},
      {"text after a closing quote", "\"ab\"cd,e\r\n", {"1:1"}, {{"abcd", "e"}}},
      {"a quote never closed swallows the rest", "a\r\n\"b,\r\nc", {"2:1"}, {{"a"}, {"b,\r\nc"}}},
      {"each break once a field, on the line it is found",
       "x,\"one\r\ntwo\"z\"\r\n",
       {"2:2"},
       {{"x", "one\r\ntwoz\""}}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    const std::vector<Row> rows = Rows(c.text, &errors);
    EXPECT_EQ(errors, c.errors) << c.what;
    ASSERT_EQ(rows.size(), c.rows.size()) << c.what;
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].fields, c.rows[i]) << c.what;
  }
}

TEST(CsvRowReaderTest, AHugeFieldOrRowIsCutAndSaysSo) {
  // The 400 commas make 401 fields and the first has 5000 bytes, so this one row passes both
  // limits.
  const std::unique_ptr<TextReader> reader =
      ReaderOf(std::string(5000, 'x') + std::string(400, ',') + "\r\nnext");
  CsvRowReader rows(*reader);
  std::vector<CsvRawField> fields;
  std::vector<CsvSyntaxError> syntax;
  ASSERT_TRUE(rows.Next(&fields, &syntax));
  ASSERT_EQ(fields.size(), kMaxCsvFields);
  EXPECT_EQ(rows.fields_dropped(), 401 - static_cast<int64_t>(kMaxCsvFields));
  EXPECT_EQ(fields[0].bytes.size(), kMaxCsvFieldBytes);
  EXPECT_TRUE(fields[0].cut);
  // The dropped part of the long row must be read past as well, or this call would return
  // leftovers of it instead of "next".
  ASSERT_TRUE(rows.Next(&fields, &syntax));
  EXPECT_EQ(fields[0].bytes, "next");
  EXPECT_FALSE(rows.Next(&fields, &syntax));
}

}  // namespace
}  // namespace kv::exchange_test
