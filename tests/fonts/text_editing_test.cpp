// Text editing: cursor moves, hit tests, insertion, deletion, selections,
// shifted keys and the changed flag, with a fixed-spacing font.
#include "captured_reports.h"
#include "text_fonts.h"

#include <climits>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Drives the editing calls of a text without drawing it, and checks the string, the cursor, the
// selection and the changed flag after each step. Positions count from 1 and stand before a
// character, so Length() + 1 is the end of the text, while 0 means no cursor or an unset selection
// end. A test usually builds a text, calls StartEditing to place the cursor, sets the selection
// ends and then makes the edit. In the fixed spacing used here a character is 10 wide, which the
// expected positions in the tables rest on.
std::string Shown(Text& text)
{
    return text.GetString();
}

TEST(TextEditing, CursorMoves)
{
    // A newline takes a position of its own: in "ab\ncd" a is 1, b 2, the newline 3, c 4, d 5, and
    // 6 is the end. A wrap width of 0 leaves the lines unwrapped; at 70 "Hello world" breaks after
    // its blank, because seven characters fit.
    struct {
        const char* string;
        int wrapWidth;
        int from;
        int direction;
        int to;
        bool moved;
    } cases[] = {
        // Line start: to the line's first position, then to the line before.
        {"ab\ncd", 0, 5, CURSOR_LINE_START, 4, true},
        {"ab\ncd", 0, 4, CURSOR_LINE_START, 1, true},
        {"ab\ncd", 0, 1, CURSOR_LINE_START, 1, false},
        {"ab\ncd", 0, 6, CURSOR_LINE_START, 4, true},
        // Line end: before the newline, then to the end of the next line.
        {"ab\ncd", 0, 1, CURSOR_LINE_END, 3, true},
        {"ab\ncd", 0, 3, CURSOR_LINE_END, 6, true},
        {"ab\ncd", 0, 6, CURSOR_LINE_END, 6, false},
        {"abc", 0, 3, CURSOR_LINE_END, 4, true},
        // A wrapped line ends before its blank.
        {"Hello world", 70, 1, CURSOR_LINE_END, 6, true},
        {"Hello world", 70, 6, CURSOR_LINE_END, 12, true},
        {"abc", 0, 1, CURSOR_LEFT, 1, false},
        {"abc", 0, 2, CURSOR_LEFT, 1, true},
        {"abc", 0, 4, CURSOR_RIGHT, 4, false},
        {"abc", 0, 3, CURSOR_RIGHT, 4, true},
        {"abc", 0, 3, CURSOR_TEXT_START, 1, true},
        {"abc", 0, 1, CURSOR_TEXT_START, 1, false},
        {"abc", 0, 2, CURSOR_TEXT_END, 4, true},
        {"abc", 0, 4, CURSOR_TEXT_END, 4, false},
        // Words: letters and apostrophes, runs of other characters, one
        // newline, and the blanks after a word.
        {"it's  done", 0, 11, CURSOR_PREVIOUS_WORD, 7, true},
        {"it's  done", 0, 7, CURSOR_PREVIOUS_WORD, 1, true},
        {"it's  done", 0, 1, CURSOR_NEXT_WORD, 7, true},
        {"it's  done", 0, 1, CURSOR_PREVIOUS_WORD, 1, false},
        {"it's  done", 0, 11, CURSOR_NEXT_WORD, 11, false},
        {"a...b", 0, 5, CURSOR_PREVIOUS_WORD, 2, true},
        {"a...b", 0, 2, CURSOR_NEXT_WORD, 5, true},
        {"ab\ncd", 0, 4, CURSOR_PREVIOUS_WORD, 3, true},
        {"ab\ncd", 0, 3, CURSOR_NEXT_WORD, 4, true},
        {"ab\n\ncd", 0, 3, CURSOR_NEXT_WORD, 4, true},
        // Up from the first line, down from the last.
        {"ab\ncd", 0, 2, CURSOR_UP, 2, false},
        {"ab\ncd", 0, 5, CURSOR_DOWN, 5, false},
        {"ab\ncd", 0, 5, CURSOR_UP, 2, true},
    };
    for (const auto& c : cases) {
        auto text = FixedSpacingText(c.string, c.wrapWidth);
        text->StartEditing(c.from);
        // StartEditing sets the flag itself, so it must be cleared here for the last check to say
        // anything about the move.
        text->ClearChanged();
        EXPECT_EQ(text->MoveCursorPosition(c.direction), c.moved)
            << '"' << c.string << "\" from " << c.from << " direction " << c.direction;
        // The position is checked for failed moves too, where it must equal the starting one.
        EXPECT_EQ(text->CursorPosition(), c.to)
            << '"' << c.string << "\" from " << c.from << " direction " << c.direction;
        EXPECT_TRUE(text->IsChanged()) << "every move sets the changed flag";
    }
}

TEST(TextEditing, AnUnknownDirectionIsReportedAndAnswersFalse)
{
    auto text = FixedSpacingText("abc");
    text->StartEditing(2);
    text->ClearChanged();
    // Starts as true so that the false checked below can only come from the call.
    bool moved = true;
    EXPECT_EQ(Reported([&] { moved = text->MoveCursorPosition(10); }),
              "Error: MoveCursorPosition() unknown direction\n");
    EXPECT_FALSE(moved);
    EXPECT_EQ(text->CursorPosition(), 2);
    // Even a refused direction counts as a move for the changed flag, although the cursor stays at
    // 2.
    EXPECT_TRUE(text->IsChanged());
    EXPECT_FALSE(text->MoveCursorPosition(-1));
}

TEST(TextEditing, VerticalMovesKeepTheFirstColumn)
{
    // Two long lines around a short one, in proportional and fixed spacing
    // of a monospaced font.
    for (int spacing : {KVR_SPACING_PROPORTIONAL, KVR_SPACING_FIXED}) {
        // The lines start at 1, 17 and 21, and their newlines stand at 16 and 20. The tenth
        // character of the third line is thus at 21 + 9 = 30.
        auto text = FixedSpacingText("abcdefghijklmno\nabc\nabcdefghijklmno");
        text->SetSpacing(spacing);
        text->StartEditing(10); // before the tenth character
        EXPECT_TRUE(text->MoveCursorPosition(CURSOR_DOWN));
        EXPECT_EQ(text->CursorPosition(), 20) << "before the short line's newline";
        EXPECT_TRUE(text->MoveCursorPosition(CURSOR_DOWN));
        EXPECT_EQ(text->CursorPosition(), 30) << "before the tenth character again";
        // Going up passes the short line again, so the remembered column has to survive four
        // vertical moves in a row.
        EXPECT_TRUE(text->MoveCursorPosition(CURSOR_UP));
        EXPECT_TRUE(text->MoveCursorPosition(CURSOR_UP));
        EXPECT_EQ(text->CursorPosition(), 10);
        // Another move forgets the column.
        text->MoveCursorPosition(CURSOR_LEFT);
        // The move to the left put the cursor at 9, so the new column is the ninth: down to 20
        // once more, then to 21 + 8 = 29.
        text->MoveCursorPosition(CURSOR_DOWN);
        EXPECT_EQ(text->CursorPosition(), 20);
        text->MoveCursorPosition(CURSOR_DOWN);
        EXPECT_EQ(text->CursorPosition(), 29);
    }

    // Columns are compared as drawn distances, not as character counts. Aligned right, "ab" starts
    // at 60 - 20 = 40 under "abcdef"; position 6 lies at 50, which is one character into "ab" and
    // gives 8 + 1 = 9.
    struct {
        const char* string;
        int justification;
        int from;
        int direction;
        int to;
    } cases[] = {
        {"abcdef\nabcdef", KVR_TEXT_ALIGN_LEFT, 3, CURSOR_DOWN, 10}, // third to third
        {"abcdef\nab", KVR_TEXT_ALIGN_LEFT, 5, CURSOR_DOWN, 10},     // beyond the last line's end
        // Centred: the column is where the lines are drawn; "ab" starts at 20.
        {"abcdef\nab", KVR_TEXT_ALIGN_CENTER, 4, CURSOR_DOWN, 9},
        {"abcdef\nab", KVR_TEXT_ALIGN_RIGHT, 6, CURSOR_DOWN, 9},
        {"abcdef\nab", KVR_TEXT_ALIGN_CENTER, 9, CURSOR_UP, 4},
        // An empty last line still takes the cursor.
        {"abcdef\n", KVR_TEXT_ALIGN_CENTER, 1, CURSOR_DOWN, 8},
    };
    for (const auto& c : cases) {
        auto text = FixedSpacingText(c.string);
        text->SetHJustification(c.justification);
        text->StartEditing(c.from);
        text->MoveCursorPosition(c.direction);
        EXPECT_EQ(text->CursorPosition(), c.to) << '"' << c.string << "\" from " << c.from;
    }
}

TEST(TextEditing, HitTestsFindThePositionUnderAPoint)
{
    const Vertex at(100, 200, 0);
    auto text = FixedSpacingText("abc\ndef", 0, at);
    const float pitch = text->FontReference()->Font()->Height() + text->FontReference()->Font()->LineGap();
    const int top = static_cast<int>(at.y + pitch * 1.5f);    // within line 0
    const int bottom = static_cast<int>(at.y + pitch * 0.5f); // within line 1
    const int x = static_cast<int>(at.x);
    struct {
        int x, y;
        int position;
    } cases[] = {
        {x + 1, top, 1},
        {x + 4, top, 1}, // left half of a
        {x + 6, top, 2}, // right half of a
        {x + 14, top, 2},
        {x + 16, top, 3},
        {x + 100, top, 4}, // beyond the first line: before its newline
        {x - 50, top, 1},  // left of the line: its first position
        {x - 50, bottom, 5},
        {x + 12, bottom, 6},
        {x + 100, bottom, 8},                            // beyond the end of the text
        {x + 12, static_cast<int>(at.y + pitch * 5), 2}, // above the box: the first line
        {x + 12, static_cast<int>(at.y - pitch * 5), 6}, // below it: the last line
        {x + 12, static_cast<int>(at.y + pitch * 2), 2}, // on the top edge
    };
    for (const auto& c : cases)
        EXPECT_EQ(text->CharacterIndexAt(c.x, c.y), c.position) << c.x - x << ", " << c.y - at.y;

    // Justified lines are not spread: as left.
    text->SetHJustification(KVR_TEXT_ALIGN_JUSTIFY);
    EXPECT_EQ(text->CharacterIndexAt(x + 1, top), 1);
    // Centred: "ab" starts 10 in under "abcd".
    text->SetString("abcd\nab");
    text->SetHJustification(KVR_TEXT_ALIGN_CENTER);
    EXPECT_EQ(text->CharacterIndexAt(x + 14, bottom), 6);
    EXPECT_EQ(text->CharacterIndexAt(x + 24, bottom), 7);
}

TEST(TextEditing, HitTestsInProportionalSpacingSplitCharactersAtTheirMiddle)
{
    auto text = MakeText("Wil", kSansName);
    text->SetHJustification(KVR_TEXT_ALIGN_LEFT);
    TrueTypeFontReference* font = text->FontReference();
    // The expected limits are built from the font's own widths, so they follow the font. With w =
    // 15, w / 2 is 7 and the limit lies at 8: point 7 gives position 1 and point 9 gives 2. The
    // limit itself is left untested.
    const int w = font->CharacterWidth('W');
    const int i = font->CharacterWidth('i');
    const int y = 2;
    // The middle of W counts from -(w / 2), truncated.
    EXPECT_EQ(text->CharacterIndexAt(w - w / 2 - 1, y), 1);
    EXPECT_EQ(text->CharacterIndexAt(w - w / 2 + 1, y), 2);
    EXPECT_EQ(text->CharacterIndexAt(w + i - w / 2 - 1, y), 2);
    EXPECT_EQ(text->CharacterIndexAt(w + i - w / 2 + 1, y), 3);
}

TEST(TextEditing, HitTestsOnTurnedAndFlatBoxes)
{
    const Vertex at(100, 200, 0);
    auto text = FixedSpacingText("abc\ndef", 0, at);
    const Vertex* v = text->Vertices();
    // The size is copied out before SetVertices gives the text other corners, since v points at
    // the text's own ones.
    const float width = v[1].x, height = v[3].y;

    // Turned by 90 degrees: the lines run up, line 0 lies farthest left.
    const Vertex turned[4] = {Vertex(0, 0, 0), Vertex(0, width, 0), Vertex(-height, width, 0), Vertex(-height, 0, 0)};
    text->SetVertices(4, turned);
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    EXPECT_EQ(text->CharacterIndexAt(x - 2, y + 16), 7) << "near the bottom edge: the last line";
    EXPECT_EQ(text->CharacterIndexAt(static_cast<int>(at.x - height + 2), y + 16), 3);

    // A box without height: the first line, wherever the point is.
    const Vertex flat[4] = {Vertex(0, 0, 0), Vertex(width, 0, 0), Vertex(width, 0, 0), Vertex(0, 0, 0)};
    text->SetVertices(4, flat);
    EXPECT_EQ(text->CharacterIndexAt(x + 100, y), 4);
    EXPECT_EQ(text->CharacterIndexAt(x + 100, y - 5), 4);
    EXPECT_EQ(text->CharacterIndexAt(x + 100, y + 5), 4);
}

TEST(TextEditing, BoxesAndLocationsThatAreNoNumbersOrHugeGiveCursorsWithinTheText)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Centred and right-aligned lines take their start from the box width, so these values reach
    // the column arithmetic. Converting a float that is not a number or does not fit into an int
    // is undefined in C++, so it must be caught before the conversion.
    for (float width : {nan, 3e38f, -3e38f, inf}) {
        for (int justification : {KVR_TEXT_ALIGN_CENTER, KVR_TEXT_ALIGN_RIGHT}) {
            for (int spacing : {KVR_SPACING_FIXED, KVR_SPACING_PROPORTIONAL}) {
                SCOPED_TRACE(testing::Message()
                             << "width " << width << ", justification " << justification << ", spacing " << spacing);
                auto text = FixedSpacingText("abcdef\nabc\nabcdef");
                text->SetSpacing(spacing);
                text->SetHJustification(justification);
                const Vertex box[4] = {Vertex(0, 0, 0), Vertex(width, 0, 0), Vertex(width, 40, 0), Vertex(0, 40, 0)};
                text->SetVertices(4, box);
                text->StartEditing(3);
                text->MoveCursorPosition(CURSOR_DOWN);
                // Only the line is certain for such a box, not the column. The second line spans
                // positions 8 to 11 with its newline, the last one 12 to 18 with the end of the
                // text.
                EXPECT_GE(text->CursorPosition(), 8) << "on the second line";
                EXPECT_LE(text->CursorPosition(), 11);
                text->MoveCursorPosition(CURSOR_DOWN);
                EXPECT_GE(text->CursorPosition(), 12) << "on the last line";
                EXPECT_LE(text->CursorPosition(), 18);
                text->MoveCursorPosition(CURSOR_UP);
                EXPECT_GE(text->CursorPosition(), 8);
                EXPECT_LE(text->CursorPosition(), 11);
                // The two extreme values would overflow if the location were subtracted from them
                // as integers.
                for (int x : {0, 5, -5, INT_MAX, INT_MIN}) {
                    const int at = text->CharacterIndexAt(x, 20);
                    EXPECT_GE(at, 1);
                    EXPECT_LE(at, text->Length() + 1);
                }
            }
        }
    }
    for (float coordinate : {nan, inf, -inf, 3e38f}) {
        SCOPED_TRACE(coordinate);
        auto text = FixedSpacingText("abc\ndef", 0, Vertex(coordinate, coordinate, 0));
        // The same value serves as x and y, so the choice of the line and that of the column both
        // meet the extremes.
        for (int x : {0, 100, INT_MIN, INT_MAX}) {
            const int at = text->CharacterIndexAt(x, x);
            EXPECT_GE(at, 1);
            EXPECT_LE(at, text->Length() + 1);
        }
    }
}

TEST(TextEditing, EveryDeletionBringsTheSelectionBackIntoTheText)
{
    struct {
        const char* string;
        int cursor, selectionStart, selectionEnd;
    } cases[] = {
        {"abcdefghijk", 1, 1, 12}, // all selected, the first character deleted
        {"abcdefghijk", 11, 12, 12}, {"abcdefghijk", 5, 12, 1}, {"ab", 2, 3, 0}, {"a", 1, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.string << " cursor " << c.cursor << " selection " << c.selectionStart
                                        << " to " << c.selectionEnd);
        auto text = FixedSpacingText(c.string);
        text->StartEditing(c.cursor);
        text->SetSelectionStart(c.selectionStart);
        text->SetSelectionEnd(c.selectionEnd);
        // DeleteCharacter answers false once the cursor stands after the last character, which
        // ends the loop. It removes the character at the cursor and not the selection.
        while (text->DeleteCharacter()) {
            for (int position : {text->SelectionStart(), text->SelectionEnd(), text->CursorPosition()}) {
                EXPECT_GE(position, 0);
                EXPECT_LE(position, text->Length() + 1);
            }
            // Position 0 would mean that the end is not set, so bringing an end back must stop at
            // 1.
            EXPECT_NE(text->SelectionStart(), 0) << "a selection end that was set stays set";
        }
        // The characters before the cursor remain: with the cursor at 5 these are 4.
        EXPECT_EQ(text->Length(), c.cursor - 1) << "everything after the cursor is deleted";
    }
}

// Names the call that a row of the table below makes; a failure message shows it as its number,
// counted from 0.
enum class Edit { Insert, DeleteCharacter, DeleteSelection, DeleteWordForward, DeleteWordBackward };

TEST(TextEditing, InsertionAndDeletion)
{
    // Selection ends enclose characters: 2 and 3 in "abcd" select b alone, so inserting "xy" gives
    // "axycd" with the cursor after the y, at 4. A word deletion stops at a newline, and forwards
    // it does nothing on a blank, whereas backwards it takes the blanks together with the word
    // before them.
    struct {
        const char* string;
        int cursor;
        int selectionStart, selectionEnd;
        Edit edit;
        const char* result;
        int cursorAfter;
        bool answer;
    } cases[] = {
        // The selection is replaced, wherever the cursor was.
        {"abcd", 1, 2, 3, Edit::Insert, "axycd", 4, true},
        {"abcd", 5, 3, 2, Edit::Insert, "axycd", 4, true},
        {"abcd", 3, 0, 0, Edit::Insert, "abxycd", 5, true},
        {"abcd", 5, 0, 0, Edit::Insert, "abcdxy", 7, true},
        {"abcd", 5, 0, 0, Edit::DeleteCharacter, "abcd", 5, false},
        {"abcd", 4, 0, 0, Edit::DeleteCharacter, "abc", 4, true},
        {"abcd", 1, 0, 0, Edit::DeleteCharacter, "bcd", 1, true},
        {"", 1, 0, 0, Edit::DeleteCharacter, "", 1, false},
        {"abcd", 1, 0, 0, Edit::DeleteSelection, "abcd", 1, false},
        {"abcd", 1, 2, 4, Edit::DeleteSelection, "ad", 2, true},
        {"abcd", 1, 4, 2, Edit::DeleteSelection, "ad", 2, true},
        {"abcd", 4, 0, 3, Edit::DeleteSelection, "cd", 1, true}, // a 0 end is 1
        {"hello world", 1, 0, 0, Edit::DeleteWordForward, " world", 1, true},
        {"hello world", 3, 0, 0, Edit::DeleteWordForward, "he world", 3, true},
        {"hello world", 6, 0, 0, Edit::DeleteWordForward, "hello world", 6, false}, // on a blank
        {"ab\ncd", 1, 0, 0, Edit::DeleteWordForward, "\ncd", 1, true},
        {"ab\ncd", 3, 0, 0, Edit::DeleteWordForward, "ab\ncd", 3, false},
        {"ab", 3, 0, 0, Edit::DeleteWordForward, "ab", 3, false},
        {"hello ", 7, 0, 0, Edit::DeleteWordBackward, "", 1, true},
        {"hello world", 12, 0, 0, Edit::DeleteWordBackward, "hello ", 7, true},
        {"ab\ncd", 6, 0, 0, Edit::DeleteWordBackward, "ab\n", 4, true},
        {"hello", 1, 0, 0, Edit::DeleteWordBackward, "hello", 1, false},
    };
    for (const auto& c : cases) {
        auto text = FixedSpacingText(c.string);
        text->StartEditing(c.cursor);
        text->SetSelectionStart(c.selectionStart);
        text->SetSelectionEnd(c.selectionEnd);
        text->ClearChanged();
        // The insertion gives no answer to compare, so its rows keep this true and have true in
        // the table.
        bool answer = true;
        switch (c.edit) {
        case Edit::Insert: text->InsertString("xy"); break;
        case Edit::DeleteCharacter: answer = text->DeleteCharacter(); break;
        case Edit::DeleteSelection: answer = text->DeleteSelection(); break;
        case Edit::DeleteWordForward: answer = text->DeleteWordForward(); break;
        case Edit::DeleteWordBackward: answer = text->DeleteWordBackward(); break;
        }
        const std::string name = std::string("\"") + c.string + "\" edit " + std::to_string(static_cast<int>(c.edit)) +
                                 " at " + std::to_string(c.cursor);
        EXPECT_EQ(Shown(*text), c.result) << name;
        EXPECT_EQ(text->Length(), static_cast<int>(std::strlen(c.result))) << name;
        EXPECT_EQ(text->CursorPosition(), c.cursorAfter) << name;
        EXPECT_EQ(answer, c.answer) << name;
        // The expected answer serves as the expected flag as well: an edit that changes nothing
        // must leave the flag clear, unlike a cursor move.
        EXPECT_EQ(text->IsChanged(), c.answer) << name << ": a change of the string sets the changed flag";
        if (c.answer) {
            EXPECT_FALSE(text->HasSelection()) << name;
        }
    }
}

TEST(TextEditing, AnInsertionTakesWhatFitsAndMayComeFromTheTextItself)
{
    // One place is left below the maximum, so only the x of "xyz" goes in and the cursor moves on
    // by one, not by three.
    auto text = FixedSpacingText(std::string(2046, 'a').c_str());
    text->StartEditing(1);
    text->InsertString("xyz");
    EXPECT_EQ(text->Length(), kMaxTextLength);
    EXPECT_EQ(Shown(*text).substr(0, 2), "xa");
    EXPECT_EQ(text->CursorPosition(), 2);
    // A full text takes nothing and keeps its string as it was.
    text->InsertString("q");
    EXPECT_EQ(text->Length(), kMaxTextLength);
    EXPECT_EQ(Shown(*text).substr(0, 2), "xa");

    text->SetString("ab");
    text->StartEditing(3);
    // The source may be the very buffer that is being changed, so it has to be read before the
    // insertion overwrites any of it.
    text->InsertString(text->GetString());
    EXPECT_EQ(Shown(*text), "abab");

    // Not editing and nothing selected: nowhere to insert.
    text->EndEditing();
    // EndEditing leaves no cursor, and without a selection there is no other place to put the
    // string.
    text->InsertString("z");
    EXPECT_EQ(Shown(*text), "abab");
}

TEST(TextEditing, PositionsStayWithinTheText)
{
    auto text = FixedSpacingText("abcdef");
    text->StartEditing(7);
    text->SetSelectionStart(2);
    text->SetSelectionEnd(7);
    // The shorter string has 3 as its last position: the cursor and the selection end come down
    // from 7 to 3, while the start at 2 still fits and stays.
    text->SetString("ab");
    EXPECT_EQ(text->CursorPosition(), 3);
    EXPECT_EQ(text->SelectionStart(), 2);
    EXPECT_EQ(text->SelectionEnd(), 3);
    EXPECT_TRUE(text->DeleteSelection());
    EXPECT_EQ(Shown(*text), "a");
    EXPECT_EQ(text->Length(), 1);
    EXPECT_FALSE(text->DeleteCharacter()) << "the cursor stands after the last character";
    EXPECT_EQ(text->Length(), 1);

    // Values that are too large become Length() + 1, here 2, and negative ones become 1.
    text->SetSelectionStart(100);
    text->SetSelectionEnd(-5);
    EXPECT_EQ(text->SelectionStart(), 2);
    EXPECT_EQ(text->SelectionEnd(), 1);
    // Exactly 0 is kept and not raised to 1, because it unsets the end.
    text->SetSelectionStart(0);
    EXPECT_EQ(text->SelectionStart(), 0);

    // Deleting everything, twice, from every end.
    text->SetString("abc");
    text->StartEditing(4);
    // The first call empties the text and leaves the cursor at 1. Each later deletion finds
    // nothing on its side and must say so instead of reaching outside the string.
    EXPECT_TRUE(text->DeleteWordBackward());
    EXPECT_FALSE(text->DeleteWordBackward());
    EXPECT_FALSE(text->DeleteCharacter());
    EXPECT_FALSE(text->DeleteWordForward());
    EXPECT_EQ(text->Length(), 0);
    EXPECT_EQ(text->CursorPosition(), 1);
}

TEST(TextEditing, Selections)
{
    // The first line holds positions 1 to 5 with its newline at 6; the second starts at 7, has its
    // blank at 9 and ends at 12.
    auto text = FixedSpacingText("ab cd\nef gh");
    // Reads both ends anew at each call, in the order they were set, so a reversed selection shows
    // as reversed.
    auto selection = [&] { return std::make_pair(text->SelectionStart(), text->SelectionEnd()); };
    using Ends = std::pair<int, int>;

    text->SetSelectionStart(3);
    text->SelectWord();
    EXPECT_EQ(selection(), Ends(1, 4)) << "the word before and one blank";
    text->SetSelectionStart(5);
    text->SelectWord();
    EXPECT_EQ(selection(), Ends(4, 6)) << "no newline";
    text->ClearSelection();
    text->SelectWord();
    EXPECT_EQ(selection(), Ends(1, 4)) << "a cleared start is the first position";
    // SelectLine takes the whole line around the start: from position 9 it reaches back to 7 and
    // on to 12. For the first line it stops at 6, leaving the newline out.
    text->SetSelectionStart(9);
    text->SelectLine();
    EXPECT_EQ(selection(), Ends(7, 12));
    text->SetSelectionStart(2);
    text->SelectLine();
    EXPECT_EQ(selection(), Ends(1, 6));

    text->StartEditing(2);
    text->SetSelectionStart(2);
    // The start stays where it was set, and the cursor travels with the end.
    text->SelectToEndOfLine();
    EXPECT_EQ(text->CursorPosition(), 6);
    EXPECT_EQ(selection(), Ends(2, 6));
    text->StartEditing(10);
    text->SetSelectionStart(10);
    text->SelectToStartOfLine();
    EXPECT_EQ(text->CursorPosition(), 7);
    // The end may come before the start, and the pair is not put in order: 10 is where the
    // selection began and 7 where the cursor went.
    EXPECT_EQ(selection(), Ends(10, 7));

    text->ClearChanged();
    text->SelectAll();
    EXPECT_EQ(selection(), Ends(1, 12));
    EXPECT_FALSE(text->IsChanged()) << "selecting changes nothing";
    char whole[64];
    text->GetSelectedText(whole, sizeof whole);
    EXPECT_STREQ(whole, "ab cd\nef gh");
    // The size counts the terminating null, so three bytes hold two characters.
    char three[3] = {'x', 'x', 'x'};
    text->GetSelectedText(three, sizeof three);
    EXPECT_STREQ(three, "ab") << "cut to the output's size";
    char none[1] = {'x'};
    // With a size of 0 there is no room even for the null, so the output must stay untouched.
    text->GetSelectedText(none, 0);
    EXPECT_EQ(none[0], 'x');
    text->ClearSelection();
    // Without a selection the output still becomes an empty string, and the earlier text in the
    // buffer is gone.
    text->GetSelectedText(whole, sizeof whole);
    EXPECT_STREQ(whole, "");
}

TEST(TextEditing, ACloneOfTheSelectionHoldsItsCharactersOnly)
{
    auto text = FixedSpacingText("hello world");
    text->StartEditing(3);
    // The ends are reversed on purpose: the copy must still read "world" forwards, from position 7
    // up to 12.
    text->SetSelectionStart(12);
    text->SetSelectionEnd(7);
    // The caller owns the clone, so it goes straight into a unique_ptr.
    std::unique_ptr<Text> copy(text->CloneSelection());
    EXPECT_STREQ(copy->GetString(), "world");
    EXPECT_EQ(copy->Length(), 5);
    // The original is being edited at position 3, but the clone starts without a cursor and
    // without a selection.
    EXPECT_EQ(copy->CursorPosition(), 0);
    EXPECT_FALSE(copy->HasSelection());
    EXPECT_STRNE(copy->InstanceName(), text->InstanceName());
    // The clone shares the original's font reference and does not get one of its own.
    EXPECT_EQ(copy->FontReference(), text->FontReference());
    EXPECT_EQ(copy->Spacing(), KVR_SPACING_FIXED);
}

TEST(TextEditing, ShiftedKeys)
{
    auto text = FixedSpacingText("");
    // Shift and caps lock cancel each other for letters, while caps lock has no effect on digits:
    // 2 with both still gives @. Keys without a shifted form, such as a capital A, 0, 200 or -3,
    // come back unchanged, so the key's range must be checked before any table is indexed with it.
    struct {
        int key, shift, capsLock, result;
    } cases[] = {
        {'a', 1, 1, 'a'}, {'a', 0, 1, 'A'}, {'a', 1, 0, 'A'},  {'a', 0, 0, 'a'}, {'z', 1, 0, 'Z'},  {'1', 1, 0, '!'},
        {'1', 0, 1, '1'}, {'2', 1, 1, '@'}, {'0', 1, 0, ')'},  {'`', 1, 0, '~'}, {'-', 1, 0, '_'},  {'=', 1, 0, '+'},
        {'[', 1, 0, '{'}, {']', 1, 0, '}'}, {'\\', 1, 0, '|'}, {';', 1, 0, ':'}, {'\'', 1, 0, '"'}, {',', 1, 0, '<'},
        {'.', 1, 0, '>'}, {'/', 1, 0, '?'}, {'A', 1, 0, 'A'},  {0, 1, 0, 0},     {200, 1, 1, 200},  {-3, 1, 0, -3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text->ShiftedKey(c.key, c.shift, c.capsLock), c.result)
            << c.key << " shift " << c.shift << " caps " << c.capsLock;
}

TEST(TextEditing, TheChangedFlag)
{
    auto text = FixedSpacingText("abc");
    EXPECT_FALSE(text->IsChanged());
    text->StartEditing(1);
    EXPECT_TRUE(text->IsChanged());
    text->ClearChanged();
    // The cursor is already at the first position, so the move has nowhere to go.
    EXPECT_FALSE(text->MoveCursorPosition(CURSOR_LEFT));
    EXPECT_TRUE(text->IsChanged()) << "a move that fails sets it too";
    text->ClearChanged();
    // Ending the editing leaves the flag as it was, whereas StartEditing sets it.
    text->EndEditing();
    EXPECT_FALSE(text->IsChanged());
    text->SetChanged();
    EXPECT_TRUE(text->IsChanged());
}

TEST(TextEditing, NotEditingTheCursorMovesNowhereByLinesOrWords)
{
    // Without StartEditing the cursor is at 0, which belongs to no line or word. Each call must
    // notice this before it looks up a character or a line.
    auto text = FixedSpacingText("ab\ncd");
    EXPECT_FALSE(text->MoveCursorPosition(CURSOR_NEXT_WORD));
    EXPECT_FALSE(text->MoveCursorPosition(CURSOR_DOWN));
    EXPECT_FALSE(text->MoveCursorPosition(CURSOR_LINE_END));
    EXPECT_FALSE(text->DeleteWordForward());
    text->SelectToEndOfLine();
    // The cursor must remain 0; a 1 here would mean that editing had begun unasked.
    EXPECT_EQ(text->CursorPosition(), 0);
    EXPECT_FALSE(text->HasSelection());
    EXPECT_STREQ(text->GetString(), "ab\ncd");
}

} // namespace
