// Text: editing in place. The cursor and its moves, the hit test from a
// point to a position, insertion and deletion, the selection, shifted keys
// and the changed flag. Position p is the gap before character p (1-based),
// so the character at p has index p - 1 and the one before it p - 2.
#include "text.h"

#include "error_reporter.h"
#include "text_characters.h"
#include "vertex_math.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Neither a word character, a newline nor a blank.
bool IsSymbol(char c)
{
    return !IsWordCharacter(c) && c != '\n' && c != ' ';
}

// A pixel column truncated to an int and kept within the int range; a
// column that is not a number is 0.
int WholeColumn(double column)
{
    // NaN fails both comparisons below, and casting it or an out-of-range double to int is
    // undefined, so these tests must come before the cast.
    if (std::isnan(column))
        return 0;
    if (column >= INT_MAX)
        return INT_MAX;
    if (column <= INT_MIN)
        return INT_MIN;
    return static_cast<int>(column);
}

} // namespace

// ---- Positions ----

int Text::PositionInText(int position) const
{
    return std::min(std::max(position, 1), length + 1);
}

// Pulls positions back into a text that may have become shorter, but leaves 0 alone: it means no
// cursor or no selection, and clamping would turn it into 1.
void Text::KeepEditingInText()
{
    if (cursorPosition != 0)
        cursorPosition = PositionInText(cursorPosition);
    if (selectionStart != 0)
        selectionStart = PositionInText(selectionStart);
    if (selectionEnd != 0)
        selectionEnd = PositionInText(selectionEnd);
}

// The ends may be stored in either order: start 5 and end 2 give lo 2 and hi 5, which is hi - lo =
// 3 characters, from index 1 on.
void Text::SelectedRange(int* lo, int* hi) const
{
    *lo = PositionInText(std::min(selectionStart, selectionEnd));
    *hi = PositionInText(std::max(selectionStart, selectionEnd));
}

int Text::LineOf(int c) const
{
    for (int i = 0; i < lineCount; ++i) {
        // The last line also takes index length, the place of a cursor behind the last character.
        const int end = i + 1 < lineCount ? lineStarts[i + 1] : length + 1;
        if (lineStarts[i] <= c && c < end)
            return i;
    }
    return -1;
}

// Counts the newline that ends a line: in "ab\ncd", with line starts 0 and 3, the lengths are 3
// and 2.
int Text::LineLength(int line) const
{
    return (line + 1 < lineCount ? lineStarts[line + 1] : length) - lineStarts[line];
}

double Text::LineOffset(int line) const
{
    // Placed as drawing places it, so that positions meet the glyphs.
    return JustifiedStart(string + lineStarts[line], LineLength(line), VertexDistance2D(vertices[0], vertices[1]));
}

double Text::BottomEdgeAngle() const
{
    // Vertex 1 alone gives the direction, which counts on vertex 0 lying at the local origin.
    return std::atan2(static_cast<double>(vertices[1].y), static_cast<double>(vertices[1].x));
}

// ---- Editing state ----

int Text::CursorPosition() const
{
    return cursorPosition;
}

// For a text of length 5, position 0 gives 1 and 3 stays 3. The cast turns a negative position
// into a huge one, so -1 ends up behind the text at 6, as 9 does.
void Text::StartEditing(int position)
{
    rememberedX = -1;
    changed = true;
    if (position == 0)
        cursorPosition = 1;
    else if (static_cast<unsigned>(position) > static_cast<unsigned>(length))
        cursorPosition = length + 1;
    else
        cursorPosition = position;
}

void Text::EndEditing()
{
    ClearSelection();
    cursorPosition = 0;
    rememberedX = -1;
}

void Text::EditDone()
{
    EndEditing();
}

bool Text::IsChanged() const
{
    return changed;
}
void Text::SetChanged()
{
    changed = true;
}
void Text::ClearChanged()
{
    changed = false;
}

// ---- Cursor moves ----

bool Text::MoveCursorPosition(int direction)
{
    // Up and down keep the remembered column, so a cursor passing through a short line returns to
    // its column on a longer one.
    if (direction != CURSOR_UP && direction != CURSOR_DOWN)
        rememberedX = -1;
    KeepEditingInText();
    // Taken after the clamping, so that pulling a stray cursor into the text does not count as a
    // move.
    const int before = cursorPosition;
    bool moved = false;
    switch (direction) {
    case CURSOR_LINE_END: moved = MoveToLineEnd(); break;
    case CURSOR_LINE_START: moved = MoveToLineStart(); break;
    case CURSOR_LEFT:
        moved = cursorPosition > 1;
        if (moved)
            --cursorPosition;
        break;
    case CURSOR_RIGHT:
        moved = cursorPosition < length + 1;
        if (moved)
            ++cursorPosition;
        break;
    case CURSOR_UP:
    case CURSOR_DOWN:
        MoveCursorLine(direction == CURSOR_UP);
        moved = cursorPosition != before;
        break;
    case CURSOR_TEXT_START:
        cursorPosition = 1;
        moved = before != 1;
        break;
    case CURSOR_TEXT_END:
        cursorPosition = length + 1;
        moved = before != length + 1;
        break;
    case CURSOR_PREVIOUS_WORD: moved = MoveToPreviousWord(); break;
    case CURSOR_NEXT_WORD: moved = MoveToNextWord(); break;
    default: ReportError("MoveCursorPosition() unknown direction"); break;
    }
    SetChanged();
    return moved;
}

// In "ab\ncd" a cursor at 6 goes to 4, the start of its line, and from there to 1, the start of
// the line before. At the start of the first line the answer is false.
bool Text::MoveToLineStart()
{
    const int c = cursorPosition - 1;
    for (int i = 0; i < lineCount; ++i) {
        const int start = lineStarts[i];
        const int end = i + 1 < lineCount ? lineStarts[i + 1] : length + 1;
        if (start < c && c < end) {
            cursorPosition = start + 1;
            return true;
        }
        if (c == start && i > 0) {
            // Already at the start of the line: the start of the one before.
            cursorPosition = lineStarts[i - 1] + 1;
            return true;
        }
    }
    return false;
}

// The end of a line is the gap before its last character, except on the last line, where it is
// behind the text. In "ab\ncd" a cursor at 1 goes to 3, before the newline, and from there to 6.
bool Text::MoveToLineEnd()
{
    const int c = cursorPosition - 1;
    for (int i = 0; i < lineCount; ++i) {
        const bool last = i + 1 == lineCount;
        const int end = last ? length : lineStarts[i + 1];
        if (c < lineStarts[i] || c >= end)
            continue;
        const int before = cursorPosition;
        const char at = string[c];
        if (at == '\n' || (at == ' ' && c == end - 1)) {
            // Already before the character that ends the line: the end of
            // the next line.
            if (lineCount > 1)
                cursorPosition = i < lineCount - 2 ? lineStarts[i + 2] : length + 1;
        } else {
            // lineStarts holds 0-based indices; read as a 1-based position, the next line's start
            // is the gap before this line's last character.
            cursorPosition = last ? length + 1 : lineStarts[i + 1];
        }
        return cursorPosition != before;
    }
    return false;
}

// Skips blanks, then one run of word characters, one newline or one run of symbols. In "ab, cd"
// repeated moves from 7 stop at 5, 3 and 1.
bool Text::MoveToPreviousWord()
{
    int p = cursorPosition;
    if (p < 2)
        return false;
    while (p > 1 && CharacterBefore(p) == ' ')
        --p;
    if (p > 1) {
        const char c = CharacterBefore(p);
        if (IsWordCharacter(c)) {
            while (p > 1 && IsWordCharacter(CharacterBefore(p)))
                --p;
        } else if (c == '\n') {
            --p;
        } else {
            while (p > 1 && IsSymbol(CharacterBefore(p)))
                --p;
        }
    }
    cursorPosition = p;
    return true;
}

// Takes the run at the cursor first and the blanks after it, the reverse of MoveToPreviousWord, so
// it stops where the next run starts. In "ab, cd" moves from 1 stop at 3, 5 and 7.
bool Text::MoveToNextWord()
{
    int p = cursorPosition;
    if (p < 1 || p > length)
        return false;
    const char c = CharacterAt(p);
    if (IsWordCharacter(c)) {
        while (p <= length && IsWordCharacter(CharacterAt(p)))
            ++p;
    } else if (c == '\n') {
        ++p;
    } else {
        while (p <= length && IsSymbol(CharacterAt(p)))
            ++p;
    }
    while (p <= length && CharacterAt(p) == ' ')
        ++p;
    cursorPosition = p;
    return true;
}

void Text::MoveCursorLine(int up)
{
    if (!fontReference)
        return;
    KeepEditingInText();
    const int line = LineOf(cursorPosition - 1);
    const int target = up ? line - 1 : line + 1;
    if (line < 0 || target < 0 || target >= lineCount)
        return;
    // Columns are summed in double precision, so that no box width or
    // spacing overflows them.
    if (rememberedX == -1) {
        double x = WholeColumn(LineOffset(line));
        for (int c = lineStarts[line]; c < cursorPosition - 1; ++c)
            x += Advance(string[c]);
        // One pixel past the gap, so that the column falls within the character to the right of
        // the cursor. With characters 10 wide, the gap after two is remembered as 21, and on an
        // equal line the walk below stops at k = 3, the gap before its third character.
        rememberedX = WholeColumn(x + 1);
    }
    const double column = double(rememberedX) - WholeColumn(LineOffset(target));
    const char* start = string + lineStarts[target];
    const int n = LineLength(target);
    int k = 0;
    for (double sum = 0; k < n && sum <= column;)
        sum += Advance(start[k++]);
    int position = lineStarts[target] + k;
    // The walk alone gets no further than the gap before the line's last character. On the last
    // line, a column beyond the width moves on to the gap behind the text.
    if (target == lineCount - 1 && column > (n == 0 ? 0 : StringWidth(start, n)))
        ++position;
    // An empty last line still takes the cursor.
    cursorPosition = std::max(position, lineStarts[target] + 1);
}

// ---- Hit test ----

int Text::CharacterIndexAt(int x, int y)
{
    if (!fontReference || lineCount < 1)
        return 1;
    const double angle = BottomEdgeAngle();
    const double dx = std::trunc(x - static_cast<double>(location.x));
    const double dy = std::trunc(y - static_cast<double>(location.y));
    // Turns the offset from location back by the angle of the box, so u runs along the bottom edge
    // and v up from it.
    double u = dx * std::cos(angle) + dy * std::sin(angle);
    double v = dy * std::cos(angle) - dx * std::sin(angle);
    if (IsMirrored())
        v = -v;

    // Lines are counted from the top. A point above the box or in a box
    // without height is on the first line, and so is one that is not a
    // number.
    const double height = VertexDistance2D(vertices[0], vertices[3]);
    const double share = v / height; // 0 at the bottom edge, 1 at the top
    int line;
    if (!(height > 0.0) || !(share <= 1.0))
        line = 0;
    else if (share < 0.0)
        line = lineCount - 1;
    else
        line = std::clamp(lineCount - (static_cast<int>(std::floor(share * lineCount)) + 1), 0, lineCount - 1);

    // Over the left half of a character: the position before it, over the
    // right half the one after it; within the line.
    u -= LineOffset(line);
    const int first = lineStarts[line];
    const bool last = line == lineCount - 1;
    const int end = last ? length : lineStarts[line + 1];
    int k = first;
    // Starting half a character back puts the borders at the middles. For characters 10 wide the
    // sum runs -5, 5, 15: u = 4 gives the gap before the first character, u = 6 the one before the
    // second.
    double sum = -(Advance(string[k]) / 2);
    while (sum < u && k < end)
        sum += Advance(string[k++]);
    if (sum < u && last)
        ++k;
    return std::max(k, first + 1);
}

// ---- Insertion and deletion ----

void Text::InsertString(const char* s)
{
    if (!fontReference || !s)
        return;
    KeepEditingInText();
    if (cursorPosition == 0 && !HasSelection())
        return;
    // A copy, since s may lie in the string itself.
    const std::string insert(s, strnlen(s, kMaxTextLength));
    // Must come before the room and the place are worked out: it shortens the text and puts the
    // cursor at the lower end of the selection, even if the cursor was 0.
    DeleteSelection();
    const int n = std::max(0, std::min(static_cast<int>(insert.size()), kMaxTextLength - length));
    const int at = cursorPosition - 1;
    // The count of length - at + 1 takes the end mark along. The tail has to move before the copy
    // writes over its place.
    std::memmove(string + at + n, string + at, static_cast<size_t>(length - at + 1));
    std::memcpy(string + at, insert.data(), static_cast<size_t>(n));
    cursorPosition += n;
    length += n;
    Reformat();
    SetChanged();
}

// from is a 0-based index, and from + count must not exceed length. length shrinks before the
// positions are clamped, so they are held to the new text.
void Text::RemoveCharacters(int from, int count)
{
    std::memmove(string + from, string + from + count, static_cast<size_t>(length - from - count + 1));
    length -= count;
    KeepEditingInText();
    Reformat();
    SetChanged();
}

bool Text::DeleteSelection()
{
    KeepEditingInText();
    if (selectionStart == selectionEnd)
        return false;
    int lo, hi;
    SelectedRange(&lo, &hi);
    cursorPosition = lo;
    selectionStart = selectionEnd = lo;
    if (hi - lo < 1)
        return false;
    RemoveCharacters(lo - 1, hi - lo);
    ClearSelection();
    return true;
}

bool Text::DeleteCharacter()
{
    if (!fontReference || length == 0 || cursorPosition == 0)
        return false;
    KeepEditingInText();
    if (cursorPosition > length)
        return false;
    RemoveCharacters(cursorPosition - 1, 1);
    return true;
}

bool Text::DeleteWordForward()
{
    if (!fontReference)
        return false;
    KeepEditingInText();
    if (cursorPosition == 0)
        return false;
    // Marks the text up to the next blank or newline and leaves the removal to DeleteSelection, so
    // an earlier selection is replaced. In "ab cd" from 1 the range ends at 3, and the blank
    // stays.
    int end = cursorPosition;
    if (CharacterAt(end) != ' ') {
        while (end <= length && CharacterAt(end) != '\n') {
            ++end;
            if (CharacterAt(end) == ' ')
                break;
        }
    }
    selectionStart = cursorPosition;
    selectionEnd = end;
    return DeleteSelection();
}

bool Text::DeleteWordBackward()
{
    if (!fontReference)
        return false;
    KeepEditingInText();
    if (cursorPosition <= 1)
        return false;
    int start = cursorPosition;
    // One blank before the cursor goes with the word: in "ab cd " from 7, the range is 4 to 7.
    if (CharacterBefore(start) == ' ')
        --start;
    while (start > 1 && CharacterBefore(start) != ' ' && CharacterBefore(start) != '\n')
        --start;
    selectionStart = start;
    selectionEnd = cursorPosition;
    return DeleteSelection();
}

// ---- Selection ----

void Text::SetSelectionEnd(int position)
{
    selectionEnd = position == 0 ? 0 : PositionInText(position);
}
void Text::SetSelectionStart(int position)
{
    selectionStart = position == 0 ? 0 : PositionInText(position);
}
int Text::SelectionEnd() const
{
    return selectionEnd;
}
int Text::SelectionStart() const
{
    return selectionStart;
}

void Text::SelectAll()
{
    selectionStart = 1;
    selectionEnd = length + 1;
}

void Text::ClearSelection()
{
    selectionStart = selectionEnd = 0;
}

bool Text::HasSelection() const
{
    return selectionStart != selectionEnd;
}

// Grows the range from the selection start, not the cursor, and takes one blank after the word
// along: in "ab cd" a start of 2 gives 1 to 4.
void Text::SelectWord()
{
    int start = PositionInText(selectionStart);
    int end = start;
    while (start > 1 && IsLetter(CharacterBefore(start)))
        --start;
    while (end <= length && IsLetter(CharacterAt(end)))
        ++end;
    if (end <= length && CharacterAt(end) == ' ')
        ++end;
    selectionStart = start;
    selectionEnd = end;
}

// Lines are bounded by newlines here, not by lineStarts, and the newline stays outside the
// selection.
void Text::SelectLine()
{
    int start = PositionInText(selectionStart);
    int end = start;
    while (start > 1 && CharacterBefore(start) != '\n')
        --start;
    while (end <= length && CharacterAt(end) != '\n')
        ++end;
    selectionStart = start;
    selectionEnd = end;
}

void Text::SelectToEndOfLine()
{
    KeepEditingInText();
    if (cursorPosition == 0)
        return;
    while (cursorPosition <= length && CharacterAt(cursorPosition) != '\n')
        ++cursorPosition;
    selectionEnd = cursorPosition;
}

void Text::SelectToStartOfLine()
{
    KeepEditingInText();
    if (cursorPosition == 0)
        return;
    while (cursorPosition > 1 && CharacterBefore(cursorPosition) != '\n')
        --cursorPosition;
    selectionEnd = cursorPosition;
}

void Text::GetSelectedText(char* out, size_t size) const
{
    if (!out || size == 0)
        return;
    int lo, hi;
    SelectedRange(&lo, &hi);
    // size counts the end mark: with a size of 4, five selected characters are cut to three. No
    // selection gives an empty string, since both ends are clamped to 1.
    const size_t n = std::min(static_cast<size_t>(hi - lo), size - 1);
    std::memcpy(out, string + lo - 1, n);
    out[n] = '\0';
}

Text* Text::CloneSelection()
{
    Text* copy = static_cast<Text*>(Clone(true));
    int lo, hi;
    SelectedRange(&lo, &hi);
    std::vector<char> selected(static_cast<size_t>(hi - lo + 1));
    GetSelectedText(selected.data(), selected.size());
    copy->SetString(selected.data());
    copy->EndEditing();
    return copy;
}

// ---- Keys ----

int Text::ShiftedKey(int key, int shift, int capsLock) const
{
    static const char kPlain[] = "1234567890`-=[]\\;',./";
    static const char kShifted[] = "!@#$%^&*()~_+{}|:\"<>?";
    // Equal places in the two tables belong together: shift and '1' give '!'. Key 0 must stay out,
    // as strchr would find the end mark of kPlain.
    if (shift && key > 0 && key < 128) {
        if (const char* hit = std::strchr(kPlain, key))
            return kShifted[hit - kPlain];
    }
    // Shift and caps lock cancel each other: 'a' becomes 'A' with one of them and stays 'a' with
    // both.
    if (key >= 'a' && key <= 'z' && (shift != 0) != (capsLock != 0))
        return key - 'a' + 'A';
    return key;
}
