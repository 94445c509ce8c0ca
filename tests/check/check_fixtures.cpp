/*
 * Holds the table of drawings that the tests feed to quelb-check, each with the exact text and
 * exit status the program must give for it. The inputs run from clean files through line ends,
 * stray bytes, field cutting and number reading to overlapping segments and the 3000-segment
 * limit. The agreement test walks the same table but runs quelb itself on each input, so an entry
 * has to be true of both programs. Where quelb ends with status 0, that test also compares the
 * first coordinate record with the entry's last value, if one is given, and counts the records of
 * zeros after the pieces.
 */
#include "check_fixtures.h"

namespace quelb::check::testing {

// The expected output is quelb-check's whole standard output on the file, run in
// its directory with no argument (so the file is VKT_TEMP.TXT).
const std::vector<CheckFixture>& CheckFixtures() {
  // Inputs built with an explicit length need it recounted after each edit: a zero byte would end
  // a plain literal early, and a wrong count drops bytes or reads past the literal. " 0 0 4\0
  // 4\r\nl\0c2\r\n" is 11 bytes for the first line and 6 for the second, so 17.
  // ZeroByteJoinsDigits splits its literal after \0, since \0 followed by 2 would be read as the
  // single octal escape \02. The status follows the findings: 0 for none, 1 for warnings alone,
  // 255 once there is an error, even beside a warning as in TabAndComma.
  static const std::vector<CheckFixture> fixtures = {
      {"CleanDrawing", std::string("hd\r\nlc 1\r\n 0 0 4 4\r\nlc 2\r\n 0 4 4 0\r\nlc2\r\n", 41),
       "2 coordinate lines read; 4 segments after cutting; records 5 to 20 of TEMP.TXT are "
       "zeros\n" +
           EndsNormally(329) + "no findings\n",
       0},
      {"LfLineEnds", std::string("hd\nlc 1\n 0 0 4 4\nlc 2\n 0 4 4 0\nlc2\n", 35),
       "VKT_TEMP.TXT:1: warning: lines 1 to 6 end in line feeds without carriage returns (as in a "
       "file saved with LF line ends): quelb reads lines 1 to 6 as one line and skips it, losing "
       "the 2 coordinate lines among them\n"
       "0 coordinate lines read; 0 segments after cutting; all 20 records of TEMP.TXT are zeros\n" +
           EndsNormally(329) + "0 errors, 1 warning\n",
       1},
      {"StrayLineFeedJoinsTheNextLine", std::string("hd\r\n 0 0 4 4\n 0 4 4 0\r\n", 23),
       "VKT_TEMP.TXT:2: warning: this line ends in a line feed without a carriage return (as in a "
       "file saved with LF line ends): quelb reads lines 2 to 3 as one line, a coordinate line, "
       "losing the 1 coordinate line after the first\n"
       "VKT_TEMP.TXT:2: warning: read as one line, this coordinate line gives the segment from "
       "(0, 0) to (4, 40440): its fourth field runs on across the line feeds to the end of the "
       "joined line, and its digits join into 40440\n"
       "1 coordinate line read; 1 segment after cutting; records 2 to 20 of TEMP.TXT are zeros\n" +
           EndsNormally(333) + "0 errors, 2 warnings\n",
       1},
      {"EndOfFileMarkBeforeTheEnd", std::string("hd\r\n 0 0 4 4\r\n\x1A 0 4 4 0\r\nlc2\r\n", 30),
       "VKT_TEMP.TXT:3: warning: end-of-file mark (byte 1A): quelb ignores the 15 bytes after it "
       "(lines 3 to 4), among them 1 coordinate line\n"
       "1 coordinate line read; 1 segment after cutting; records 2 to 20 of TEMP.TXT are zeros\n" +
           EndsNormally(329) + "0 errors, 1 warning\n",
       1},
      {"EndOfFileMarkAtTheEndIsFine", std::string(" 0 0 4 4\r\n\x1A", 11),
       "1 coordinate line read; 1 segment after cutting; records 2 to 20 of TEMP.TXT are zeros\n" +
           EndsNormally(329) + "no findings\n",
       0},
      {"ZeroBytesDropped", std::string(" 0 0 4\0 4\r\nl\0c2\r\n", 17),
       "VKT_TEMP.TXT:1: warning: 1 zero byte in this line is dropped\n"
       "VKT_TEMP.TXT:2: warning: 1 zero byte in this line is dropped\n"
       "1 coordinate line read; 1 segment after cutting; records 2 to 20 of TEMP.TXT are zeros\n" +
           EndsNormally(329) + "0 errors, 2 warnings\n",
       1},
      {"SkippedLinesThatLookLikeCoordinates",
       std::string("0 0 4 4\r\n-1 2 3 4\r\n.5 1 2 3\r\n\t1 2 3 4\r\n 1 2 3 4\r\n", 49),
       "VKT_TEMP.TXT:1: warning: this line is skipped: it begins with \"0\", and only a line that "
       "begins with a blank is a coordinate line\n"
       "VKT_TEMP.TXT:2: warning: this line is skipped: it begins with \"-\", and only a line that "
       "begins with a blank is a coordinate line\n"
       "VKT_TEMP.TXT:3: warning: this line is skipped: it begins with \".\", and only a line that "
       "begins with a blank is a coordinate line\n"
       "VKT_TEMP.TXT:4: warning: this line is skipped: it begins with a tab, and only a line that "
       "begins with a blank is a coordinate line\n"
       "1 coordinate line read; 1 segment after cutting; records 2 to 20 of TEMP.TXT are zeros\n" +
           EndsNormally(329) + "0 errors, 4 warnings\n",
       1},
      // A byte-order mark, or any other byte, before the blank of a coordinate line.
      {"ByteOrderMark", std::string("\xEF\xBB\xBF 0 0 8 8\r\n 0 8 8 0\r\n", 23),
       "VKT_TEMP.TXT:1: warning: this line is skipped: before its first blank it has the 3 bytes "
       "\"\\xEF\\xBB\\xBF\" (a UTF-8 byte-order mark, which some editors write at the start of a "
       "file), and only a line that begins with a blank is a coordinate line\n"
       "1 coordinate line read; 1 segment after cutting; records 2 to 20 of TEMP.TXT are zeros\n" +
           EndsNormally(329) + "0 errors, 1 warning\n",
       1, " 0 8 8 0"},
      {"StrayByteBeforeTheBlank", std::string("hd\r\n* 1 2 3 4\r\n 0 0 4 4\r\n", 24),
       "VKT_TEMP.TXT:2: warning: this line is skipped: before its first blank it has the byte "
       "\"*\", and only a line that begins with a blank is a coordinate line\n"
       "1 coordinate line read; 1 segment after cutting; records 2 to 20 of TEMP.TXT are zeros\n" +
           EndsNormally(329) + "0 errors, 1 warning\n",
       1, " 0 0 4 4"},
      {"TabsBetweenTheNumbers", std::string(" 0\t0\t8\t8\r\n", 10),
       "VKT_TEMP.TXT:1: error: Illegal function call: this coordinate line has fewer than four "
       "fields (a coordinate line is a blank and four numbers separated by single blanks): it "
       "has tabs between its numbers, and quelb cuts the fields at blanks only\n"
       "0 coordinate lines read\n"
       "quelb ends with status 255 and the report \"Illegal function call in module QUELB    at "
       "address 1F6A:011E\"; it does not write TEMP.TXT\n"
       "1 error, 0 warnings\n",
       255},
      // The number reading passes over a tab after the last number: nothing changes.
      {"TabAfterTheLastNumberChangesNothing", std::string(" 1 2 3 4\t\r\n", 11),
       "1 coordinate line read; 1 segment after cutting; records 2 to 20 of TEMP.TXT are zeros\n" +
           EndsNormally(329) + "no findings\n",
       0, " 1 2 3 4"},
      {"LfFileThatStartsWithACoordinateLine", std::string(" 0 0 8 8\n 0 8 8 0\n", 18),
       "VKT_TEMP.TXT:1: warning: lines 1 to 2 end in line feeds without carriage returns (as in a "
       "file saved with LF line ends): quelb reads lines 1 to 2 as one line, a coordinate line, "
       "losing the 1 coordinate line after the first\n"
       "VKT_TEMP.TXT:1: warning: read as one line, this coordinate line gives the segment from "
       "(0, 0) to (8, 80880): its fourth field runs on across the line feeds to the end of the "
       "joined line, and its digits join into 80880\n"
       "1 coordinate line read; 1 segment after cutting; records 2 to 20 of TEMP.TXT are zeros\n" +
           EndsNormally(333) + "0 errors, 2 warnings\n",
       1, " 0 0 8 80880"},
      // LF line ends make one line of the whole file: 36003 bytes.
      {"LfLineEndsMakeALineTooLong", "hd\n" + Repeated(" 1 2 3 4\n", 4000),
       "VKT_TEMP.TXT:1: error: Illegal function call: this line is longer than 32767 bytes: lines "
       "1 to 4001 end in line feeds without carriage returns (as in a file saved with LF line "
       "ends), and quelb, which ends a line only at a carriage return, reads them as one line of "
       "36003 bytes\n"
       "0 coordinate lines read\n"
       "quelb ends with status 255 and the report \"Illegal function call in module QUELB    at "
       "address 1F6A:0089\"; it does not write TEMP.TXT\n"
       "1 error, 0 warnings\n",
       255},
      {"ZeroByteJoinsDigits",
       std::string(" 1\0"
                   "2 3 4 5\r\n",
                   12),
       "VKT_TEMP.TXT:1: warning: 1 zero byte in this line is dropped: it stood between the digits "
       "1 and 2, which join into one number (field 1 reads as 12)\n"
       "1 coordinate line read; 1 segment after cutting; records 2 to 20 of TEMP.TXT are zeros\n" +
           EndsNormally(330) + "0 errors, 1 warning\n",
       1, " 4 5 12 3"},
      {"RadixNumbersWrap", std::string(" &HFFFF &O177777 &H10000 &HFFFFFFFF\r\n", 37),
       "VKT_TEMP.TXT:1: warning: field 1 \"&HFFFF\" reads as -1: a &H or &O number below &H10000 "
       "is taken as 16 bits, so &H8000 to &HFFFF (&O100000 to &O177777) read as -32768 to -1, "
       "while &H10000 to &H7FFFFFFF keep their value\n"
       "VKT_TEMP.TXT:1: warning: field 2 \"&O177777\" reads as -1: a &H or &O number below "
       "&H10000 is taken as 16 bits, so &H8000 to &HFFFF (&O100000 to &O177777) read as -32768 "
       "to -1, while &H10000 to &H7FFFFFFF keep their value\n"
       "VKT_TEMP.TXT:1: warning: field 4 \"&HFFFFFFFF\" reads as -1: a &H or &O number from "
       "&H80000000 on is taken as 32 bits and reads as negative\n"
       "1 coordinate line read; 1 segment after cutting; records 2 to 20 of TEMP.TXT are zeros\n" +
           EndsNormally(333) + "0 errors, 3 warnings\n",
       1, "-1-1 65536-1"},
      {"ExponentWithoutDigits", std::string(" 1E 1E+ 2 3\r\n", 13),
       "VKT_TEMP.TXT:1: warning: field 1 \"1E\" reads as 1: its exponent letter has no digits "
       "after "
       "it, which counts as exponent 0\n"
       "VKT_TEMP.TXT:1: warning: field 2 \"1E+\" reads as 1: its exponent letter has no digits "
       "after it, which counts as exponent 0\n"
       "1 coordinate line read; 1 segment after cutting; records 2 to 20 of TEMP.TXT are zeros\n" +
           EndsNormally(329) + "0 errors, 2 warnings\n",
       1, " 1 1 2 3"},
      {"TwoBlanksInARow", std::string("  1 2 3 4\r\n", 11),
       "VKT_TEMP.TXT:1: warning: the fields are cut at single blanks only, and this line has two "
       "blanks in a row: the four numbers read are 0, 1, 2 and 34\n"
       "1 coordinate line read; 1 segment after cutting; records 2 to 20 of TEMP.TXT are zeros\n" +
           EndsNormally(330) + "0 errors, 1 warning\n",
       1},
      {"TabAndComma", std::string(" 1\t2 3 4 5\r\n 1,2, 3 4\r\n", 23),
       "VKT_TEMP.TXT:1: warning: the fields are cut at single blanks only, and this line has a "
       "tab: the four numbers read are 12, 3, 4 and 5\n"
       "VKT_TEMP.TXT:2: error: Illegal function call: this coordinate line has fewer than four "
       "fields (a coordinate line is a blank and four numbers separated by single blanks): it "
       "has commas between its numbers, and quelb cuts the fields at blanks only\n"
       "1 coordinate line read\n"
       "quelb ends with status 255 and the report \"Illegal function call in module QUELB    at "
       "address 1F6A:017C\"; it does not write TEMP.TXT\n"
       "1 error, 1 warning\n",
       255},
      // A comma is no separator: "1,5" is one field, and the text ",5" after its 1 is
      // what the comma warning already explains.
      {"CommaInsideAField", std::string(" 1,5 2 3 4\r\n", 12),
       "VKT_TEMP.TXT:1: warning: the fields are cut at single blanks only, and this line has a "
       "comma: the four numbers read are 1, 2, 3 and 4\n"
       "1 coordinate line read; 1 segment after cutting; records 2 to 20 of TEMP.TXT are zeros\n" +
           EndsNormally(329) + "0 errors, 1 warning\n",
       1},
      {"MoreThanFourNumbers", std::string(" 1 2 3 4 5\r\n", 12),
       "VKT_TEMP.TXT:1: warning: this line holds 5 numbers: everything after the third blank is "
       "the fourth field, \"4 5\", read as 45\n"
       "1 coordinate line read; 1 segment after cutting; records 2 to 20 of TEMP.TXT are zeros\n" +
           EndsNormally(330) + "0 errors, 1 warning\n",
       1},
      {"FieldWithoutANumber", std::string(" 1 x 3 4\r\n 1 2 3 \r\n", 19),
       "VKT_TEMP.TXT:1: warning: field 2 \"x\" holds no number and reads as 0\n"
       "VKT_TEMP.TXT:2: warning: field 4 is empty and reads as 0\n"
       "2 coordinate lines read; 4 segments after cutting; records 5 to 20 of TEMP.TXT are "
       "zeros\n" +
           EndsNormally(385) + "0 errors, 2 warnings\n",
       1},
      {"TextAfterANumber", std::string(" 1 2cm 3 4 (top)\r\n", 18),
       "VKT_TEMP.TXT:1: warning: in field 2 \"2cm\" the text \"cm\" after the number is ignored: "
       "it reads as 2\n"
       "VKT_TEMP.TXT:1: warning: in field 4 \"4 (top)\" the text \"(top)\" after the number is "
       "ignored: it reads as 4\n"
       "1 coordinate line read; 1 segment after cutting; records 2 to 20 of TEMP.TXT are zeros\n" +
           EndsNormally(329) + "0 errors, 2 warnings\n",
       1},
      {"ZeroLengthAfterRounding", std::string(" 1 2 1.00000001 2\r\n", 19),
       "VKT_TEMP.TXT:1: warning: this segment has length zero in single precision: both ends are "
       "(1, 2)\n"
       "1 coordinate line read; 1 segment after cutting; records 2 to 20 of TEMP.TXT are zeros\n" +
           EndsNormally(329) + "0 errors, 1 warning\n",
       1},
      {"TooFewFields", std::string("hd\r\n 0 0 4 4\r\n 1 2 3\r\n", 22),
       "VKT_TEMP.TXT:3: error: Illegal function call: this coordinate line has fewer than four "
       "fields (a coordinate line is a blank and four numbers separated by single blanks)\n"
       "1 coordinate line read\n"
       "quelb ends with status 255 and the report \"Illegal function call in module QUELB    at "
       "address 1F6A:017C\"; it does not write TEMP.TXT\n"
       "1 error, 0 warnings\n",
       255},
      // 32768 bytes before the CR LF: one more than a line can hold.
      {"LineLongerThan32767Bytes", "hd\r\n" + std::string(32768, 'x') + "\r\nlc2\r\n",
       "VKT_TEMP.TXT:2: error: Illegal function call: this line is longer than 32767 bytes\n"
       "0 coordinate lines read\n"
       "quelb ends with status 255 and the report \"Illegal function call in module QUELB    at "
       "address 1F6A:0089\"; it does not write TEMP.TXT\n"
       "1 error, 0 warnings\n",
       255},
      {"TypeMismatch", std::string(" 1.5% 2 3 4\r\n", 13),
       "VKT_TEMP.TXT:1: error: Type mismatch: the type mark after the number in field 1 does not "
       "fit it (% needs a whole number from -32768 to 32767, & one from -2147483648 to "
       "2147483647)\n"
       "0 coordinate lines read\n"
       "quelb ends with status 255 and the report \"Type mismatch in module QUELB    at address "
       "1F6A:0125\"; it does not write TEMP.TXT\n"
       "1 error, 0 warnings\n",
       255},
      {"NumberTooLarge", std::string(" 1 2 1E400 4\r\n", 14),
       "VKT_TEMP.TXT:1: error: Overflow: the number in field 3 is too large (beyond about "
       "1.8E+308)\n"
       "0 coordinate lines read\n"
       "quelb ends with status 255 and the report \"Overflow in module QUELB    at address "
       "1F6A:0183\"; it does not write TEMP.TXT\n"
       "1 error, 0 warnings\n",
       255},
      {"BeyondSinglePrecision", std::string(" 1 2 3 1E39\r\n", 13),
       "VKT_TEMP.TXT:1: error: Overflow: the number in field 4 is beyond the range of the "
       "drawing's numbers (about 3.4E+38)\n"
       "0 coordinate lines read\n"
       "quelb ends with status 255 and the report \"Overflow in module QUELB    at address "
       "1F6A:01B5\"; it does not write TEMP.TXT\n"
       "1 error, 0 warnings\n",
       255},
      // A carriage return alone ends a line for quelb and for editors alike.
      {"LoneCarriageReturnsEndLines", std::string("hd\r 0 0 4 4\r  1 2 3 4\r", 22),
       "VKT_TEMP.TXT:3: warning: the fields are cut at single blanks only, and this line has "
       "two blanks in a row: the four numbers read are 0, 1, 2 and 34\n"
       "2 coordinate lines read; 2 segments after cutting; records 3 to 20 of TEMP.TXT are "
       "zeros\n" +
           EndsNormally(330) + "0 errors, 1 warning\n",
       1},
      // The pair whose crossing fails is named, with the lines it came from.
      {"OverlapOnASlopingLine", std::string(" 0 0 4 4\r\n 2 2 8 8\r\n", 20),
       "VKT_TEMP.TXT:1: error: Overflow: two segments overlap on one sloping line, or a crossing "
       "point lies beyond the range of the drawing's numbers (about 3.4E+38); here the segment "
       "from (0, 0) to (4, 4) on line 1 and the segment from (2, 2) to (8, 8) on line 2\n"
       "2 coordinate lines read\n"
       "quelb ends with status 255 and the report \"Overflow in module QUELB    at address "
       "1F6A:0250\"; it does not write TEMP.TXT\n"
       "1 error, 0 warnings\n",
       255},
      // The first two lines cross at (2, 2); the third overlaps the piece cut off the first.
      {"OverlapWithAPieceOfTheCut", std::string("hd\r\n 0 0 4 4\r\n 1 3 3 1\r\n 3 3 6 6\r\n", 34),
       "VKT_TEMP.TXT:4: error: Overflow: two segments overlap on one sloping line, or a crossing "
       "point lies beyond the range of the drawing's numbers (about 3.4E+38); here the segment "
       "from (3, 3) to (6, 6) on line 4 and a piece of line 2, from (2, 2) to (4, 4)\n"
       "3 coordinate lines read\n"
       "quelb ends with status 255 and the report \"Overflow in module QUELB    at address "
       "1F6A:0250\"; it does not write TEMP.TXT\n"
       "1 error, 0 warnings\n",
       255},
      // The pass fails at lines 1 and 4 after line 3 has cut line 1 at (6, 6); line 2,
      // which shared the endpoint (8, 8) with line 1 when the pass met it, overlaps
      // the shortened line 1 now, and classifying the pairs afresh would name it.
      {"FailingPairAsThePassMetIt",
       std::string(" 0 0 8 8\r\n 4 4 8 8\r\n 6 0 6 10\r\n 1 1 2 2\r\n", 41),
       "VKT_TEMP.TXT:1: error: Overflow: two segments overlap on one sloping line, or a crossing "
       "point lies beyond the range of the drawing's numbers (about 3.4E+38); here the segment "
       "from (0, 0) to (6, 6) on line 1 and the segment from (1, 1) to (2, 2) on line 4\n"
       "4 coordinate lines read\n"
       "quelb ends with status 255 and the report \"Overflow in module QUELB    at address "
       "1F6A:0250\"; it does not write TEMP.TXT\n"
       "1 error, 0 warnings\n",
       255},
      // A piece of line 1, cut off by the vertical line 2, overlaps line 3.
      {"OverlapWithAPieceOfAnotherLine",
       std::string(" 0 0 3 1\r\n 1E-20 -1 1E-20 1\r\n 1.5 .5 6 2\r\n", 42),
       "VKT_TEMP.TXT:3: error: Division by zero: two segments overlap on one sloping line; here "
       "the segment from (1.5, .5) to (6, 2) on line 3 and a piece of line 1, from (1E-20, "
       "3.333333E-21) to (3, 1)\n"
       "3 coordinate lines read\n"
       "quelb ends with status 255 and the report \"Division by zero in module QUELB    at "
       "address 1F6A:0250\"; it does not write TEMP.TXT\n"
       "1 error, 0 warnings\n",
       255},
      // Overlapping on the line y = .1x + .3: the two slopes round to the same value,
      // the two intercepts do not.
      {"OverlapWithEqualSlopesAndUnequalIntercepts",
       std::string(" 4.7 .77 7.2 1.02\r\n 5.95 .895 9.7 1.27\r\n", 40),
       "VKT_TEMP.TXT:1: error: Division by zero: two segments overlap on one sloping line; here "
       "the segment from (4.7, .77) to (7.2, 1.02) on line 1 and the segment from (5.95, .895) "
       "to (9.7, 1.27) on line 2\n"
       "2 coordinate lines read\n"
       "quelb ends with status 255 and the report \"Division by zero in module QUELB    at "
       "address 1F6A:0250\"; it does not write TEMP.TXT\n"
       "1 error, 0 warnings\n",
       255},
      {"TooManyCoordinateLines", HorizontalLines(3001),
       "VKT_TEMP.TXT:3001: error: Subscript out of range: this is coordinate line 3001, and quelb "
       "holds at most 3000 segments\n"
       "3000 coordinate lines read\n"
       "quelb ends with status 255 and the report \"Subscript out of range in module QUELB    at "
       "address 1F6A:0223\"; it does not write TEMP.TXT\n"
       "1 error, 0 warnings\n",
       255},
      {"CutNeedsTooManySegments", Grid(40),
       "VKT_TEMP.TXT: error: Subscript out of range: the cut needs more than the 3000 segments "
       "quelb can hold\n"
       "80 coordinate lines read\n"
       "quelb ends with status 255 and the report \"Subscript out of range in module QUELB    at "
       "address 1F6A:0250\"; it does not write TEMP.TXT\n"
       "1 error, 0 warnings\n",
       255},
      // The boundaries of what TEMP.TXT holds: one record of zeros, then none.
      {"NineteenSegments", HorizontalLines(19),
       "19 coordinate lines read; 19 segments after cutting; record 20 of TEMP.TXT is zeros\n" +
           EndsNormally(349) + "no findings\n",
       0},
      {"TwentySegments", HorizontalLines(20),
       "20 coordinate lines read; 20 segments after cutting; TEMP.TXT holds all 20\n" +
           EndsNormally(351) + "no findings\n",
       0},
      {"ThreeThousandLinesFit", HorizontalLines(3000),
       "3000 coordinate lines read; 3000 segments after cutting; TEMP.TXT holds the first 20\n" +
           EndsNormally(351) + "no findings\n",
       0},
  };
  // The table is built once, on the first call, and lives until the program ends, so callers may
  // keep the reference, and being const it cannot be changed by one test for the next. Lengths
  // given to EndsNormally follow the records: a first record of " 0 0 4 40440" is four characters
  // longer than " 0 0 4 4", hence 333 against 329. A new entry must not yield a piece from (0, 0)
  // to (0, 0), because the agreement test would take its record for one of the zeros that fill up
  // the 20. A first record is written without its carriage return, which that test appends.
  return fixtures;
}

}  // namespace quelb::check::testing
