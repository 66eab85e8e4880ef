#pragma once
// The page model of a report page: how large the page is, how many grid lines and columns
// it has, and where a grid cell lies in pixels. Plain values, shared by the preview page and
// the printer page.

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

struct strPreVal
{
    double LinesPerPage = 0;
    double ColsPerPage = 0;
    double TopOffset = 0;
    double LeftOffset = 0;
    double BaseTextSize = 0;
    double Scale = 0;
    double LineHeight = 0;
    double ColWidth = 0;
    int32_t PageHeight = 0;
    int32_t PageWidth = 0;
    int32_t Resolution = 0;
    int32_t ScaledHeight = 0;
    int32_t ScaledWidth = 0;
    int32_t LeftIndent = 0;
};

// What a report's page needs of its grid so that no text meets another: used to find the
// scale at which its texts fit a page smaller than the preview lays them out for. Sizes are
// before the model's Scale.
struct GridRoom
{
    // A text at a column that must end a gap before the left end of limitColumn, or before
    // the page's right edge where that is 0. A blank-padded figure stands as its widest
    // digits; an empty text marks where a rule ends.
    struct Span
    {
        QString text;
        int32_t size = 0;
        int32_t column = 0;
        int32_t limitColumn = 0;
    };
    // Two lines linesApart apart anywhere on the page: the largest text on the upper one,
    // whether a rule runs under it, and the largest text on the lower one.
    struct Stack
    {
        int32_t upperSize = 0;
        bool ruleUnder = false;
        int32_t lowerSize = 0;
        int32_t linesApart = 1;
    };
    std::vector<Span> spans;
    std::vector<Stack> stacks;
    // The first line with a text and its largest text, which must stay below the page's top,
    // and the largest text of the last line, with a rule under it, which must stay above the
    // page's bottom.
    int32_t firstLine = 1;
    int32_t firstSize = 0;
    int32_t lastSize = 0;
    // The figures' size: they must not be drawn below the least readable size.
    int32_t figureSize = 0;
};

// Whether a printer page of that size (pixels at 72 dots per inch) holds the texts of a report
// whose page needs that room, laid out by its preview page model, readably: drawn no smaller
// than the least size (about 5 points for its figures), each clear of the others and inside
// the page. Otherwise its lines (TooLow) or its columns (TooNarrow) are too close for the
// largest texts on them.
enum class PageRoom
{
    Enough,
    TooLow,
    TooNarrow
};
PageRoom printerPageRoom(const GridRoom &room, const strPreVal &preview, int32_t pageWidth,
                         int32_t pageHeight);

// The pixel position of a grid cell: X the left end of its text, Y its text baseline.
struct strDrawPos
{
    int32_t X = 0;
    int32_t Y = 0;
};

inline constexpr int32_t kAssetReport = 1;
inline constexpr int32_t kYearlyReport = 2;

// The one conversion of a double to a 32-bit integer used by the reports: toward zero,
// clamped to the 32-bit range, NaN as 0 (a plain cast would be undefined out of range).
int32_t convertToInt32(double value);

// The preview page model of a report kind (1 asset report, 2 yearly report); none for any
// other kind. The page itself is PageWidth x PageHeight pixels at 72 dots per inch.
std::optional<strPreVal> previewPageModel(int32_t reportCode);

// The printer page model: 50 lines on the printer's page, the columns, margins, text size and
// indent kept from the preview page. The grid always fills the page; with a Scale below 1
// every text is drawn that much smaller, and the left margin and indent with them, while
// the top margin stays, so that a rule keeps its distance under its line's figures.
strPreVal printerPageModel(const strPreVal &preview, int32_t pageWidth, int32_t pageHeight,
                           int32_t resolution, double scale = 1.0);

// The printer page model a print of a report whose page needs that room uses: Scale 1 where
// the report's texts fit the page's grid, as the preview lays them out; on a smaller page the
// largest Scale at which they keep clear of each other, down to the least size
// (printerPageRoom tells when not).
strPreVal fittedPrinterPageModel(const GridRoom &room, const strPreVal &preview, int32_t pageWidth,
                                 int32_t pageHeight, int32_t resolution);

// The pixel position of a grid cell (lines and columns count from 1); not limited to the page.
strDrawPos getDrawPos(const strPreVal &model, int32_t line, int32_t column);

// A scroll range as the page and canvas sizes give it; negative when the page is smaller than
// the canvas (the window then sets 0, so that the page stays at the canvas's edge).
int32_t scrollMaximum(int32_t pageExtent, int32_t canvasExtent);
