/*
 * Checks the small string and file helpers, then the error reporter they write to. Results are
 * compared exactly, including returned lengths, cut-off points and the text sent to stderr, so a
 * change to the wording of a message fails here too.
 */
#include "error_reporter.h"
#include "utilities.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(UtilitiesTest, FileExtension)
{
    struct Case {
        const char* path;
        const char* extension;
    };
    const Case cases[] = {
        {"image.RGB", "rgb"},     {"a.b.c", "c"},          {"name", ""}, {"name.", ""}, {".profile", ""},
        {"dir.x/file", "x/file"}, {"many...dots", "dots"}, {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileExtension(c.path), c.extension) << c.path;
    EXPECT_EQ(FileExtension(nullptr), "");
}

TEST(UtilitiesTest, MakeDirectoryPathAppendsOneSlash)
{
    EXPECT_EQ(MakeDirectoryPath("/usr/share/fonts"), "/usr/share/fonts/");
    EXPECT_EQ(MakeDirectoryPath("/usr/share/fonts/"), "/usr/share/fonts/");
    EXPECT_EQ(MakeDirectoryPath(""), "");
    EXPECT_EQ(MakeDirectoryPath(nullptr), "");
}

TEST(UtilitiesTest, EscapesAndCuts)
{
    char out[64];
    // The result is the length written without the terminator: five characters, two of which
    // become two each, make 7.
    EXPECT_EQ(EscapeResourceString(out, "a b\tc", sizeof out), 7);
    EXPECT_STREQ(out, "a\\sb\\tc");
    EXPECT_EQ(EscapeResourceString(out, "x\ny\\", sizeof out), 6);
    EXPECT_STREQ(out, "x\\ny\\\\");
    // Quotes and the newline are escaped here, but the tab is copied as it is, which gives 13
    // characters.
    EXPECT_EQ(EscapeCString(out, "say \"hi\"\n\t", sizeof out), 13);
    EXPECT_STREQ(out, "say \\\"hi\\\"\\n\t");
    // The size includes the terminator, so a buffer of 4 takes three characters.
    EXPECT_EQ(EscapeResourceString(out, "abcdef", 4), 3);
    EXPECT_STREQ(out, "abc");
}

TEST(UtilitiesTest, ToBackslashesOnlyTouchesTheFirstCharacters)
{
    char path[] = "a/b/c";
    // The count is in characters, not slashes. The second slash is at index 3, just past the three
    // covered.
    ToBackslashes(path, 3);
    EXPECT_STREQ(path, "a\\b/c");
    ToBackslashes(path, 0);
    EXPECT_STREQ(path, "a\\b/c");
}

TEST(UtilitiesTest, ParseBool)
{
    // These spellings are the whole list tested as true. The value is not read as a number, so
    // "01" is false.
    for (const char* yes : {"true", "True", "TRUE", "1"})
        EXPECT_TRUE(ParseBool(yes)) << yes;
    for (const char* no : {"yes", "01", "", "false", "0"})
        EXPECT_FALSE(ParseBool(no)) << no;
    EXPECT_FALSE(ParseBool(nullptr));
}

TEST(UtilitiesTest, OpenFileReportsAMissingFileAndKeepsThePath)
{
    // The "%d" would be altered or read a missing argument if the path were ever used as a format
    // string.
    std::string path = "/nonexistent/dir/%d/file.txt";
    // Starts as a non-null dummy, so a null afterwards can only have been written by OpenFile.
    FILE* file = reinterpret_cast<FILE*>(1);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(OpenFile(path.c_str(), "r", &file));
    std::string reported = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(reported, "Error: Unable to open file(/nonexistent/dir/%d/file.txt)\n");
    EXPECT_EQ(path, "/nonexistent/dir/%d/file.txt");
}

TEST(ErrorReporterTest, ReportsAreFormattedOnceAndCut)
{
    ::testing::internal::CaptureStderr();
    // The argument itself contains "%d", which must come out unchanged: the finished text may not
    // be formatted again.
    ReportError("%s", "100% done %d");
    ReportError("%s", std::string(1000, 'x').c_str());
    std::string reported = ::testing::internal::GetCapturedStderr();
    std::string first = reported.substr(0, reported.find('\n'));
    std::string second = reported.substr(reported.find('\n') + 1);
    EXPECT_EQ(first, "Error: 100% done %d");
    // A report is cut to 255 characters before its newline. "Error: " takes 7 of them, which
    // leaves 248 for the message.
    EXPECT_EQ(second, "Error: " + std::string(255 - 7, 'x') + "\n");
}

TEST(ErrorReporterTest, ConsoleQuestionsAnswerTheLastButton)
{
    ::testing::internal::CaptureStderr();
    int answer = AskChoice("Exit program", "Ignore all", "Ignore", "Error opening texture file (%s)", "x.rgb");
    std::string asked = ::testing::internal::GetCapturedStderr();
    // Buttons count from 0, so the last of three is 2, the same answer a failed texture load gets
    // on the console.
    EXPECT_EQ(answer, 2);
    EXPECT_NE(asked.find("Error opening texture file (x.rgb)"), std::string::npos);
}
