/*
 * Builds the pixel grid a report is drawn on, first for the on-screen preview and then for a
 * printer page. A preview model is made from fixed page sizes per report kind; the printer model
 * keeps the preview's columns, margins and indent but takes the printer's page size and 50 lines.
 * When the report's texts do not fit the printer grid at full size, a scale for the texts is
 * searched between the least readable size and 1. Cell positions are read from a finished model
 * through getDrawPos.
 */
#include "reports/PageModel.h"

#include "reports/ReportGrid.h"

#include <cmath>
#include <limits>

int32_t convertToInt32(double value)
{
    // Values at or beyond either 32-bit bound are clamped before the cast, and the rest are cut
    // toward zero, so -2.7 becomes -2.
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(std::trunc(value));
}

namespace {
// The derived sizes of a model whose page size, lines and columns are set.
void deriveSizes(strPreVal &model)
{
    // Needs PageWidth, PageHeight, Scale, LinesPerPage and ColsPerPage already set; line height
    // and column width stay fractional while the scaled page is whole pixels.
    model.ScaledHeight = convertToInt32(model.PageHeight * model.Scale);
    model.ScaledWidth = convertToInt32(model.PageWidth * model.Scale);
    model.LineHeight = model.ScaledHeight / model.LinesPerPage;
    model.ColWidth = model.ScaledWidth / model.ColsPerPage;
}
} // namespace

std::optional<strPreVal> previewPageModel(int32_t reportCode)
{
    strPreVal model;
    switch (reportCode) {
    case kAssetReport:
        model.PageWidth = 595;
        model.PageHeight = 847;
        model.LinesPerPage = 60;
        model.ColsPerPage = 50;
        model.TopOffset = 5;
        model.LeftOffset = 5;
        break;
    case kYearlyReport:
        model.PageWidth = 847;
        model.PageHeight = 1200;
        model.LinesPerPage = 100;
        model.ColsPerPage = 170;
        model.TopOffset = 2;
        model.LeftOffset = 2;
        break;
    default:
        return std::nullopt;
    }
    // With Scale 1 the asset page gets LineHeight 847 / 60 ≈ 14.12, ColWidth 595 / 50 = 11.9 and
    // LeftIndent trunc(47.6) = 47; the yearly page gets 12, about 4.98 and 19.
    model.BaseTextSize = 50;
    model.Scale = 1.0;
    model.Resolution = 72;
    deriveSizes(model);
    model.LeftIndent = convertToInt32(model.ColWidth * 4);
    model.TopOffset *= model.Scale;
    model.LeftOffset *= model.Scale;
    return model;
}

strPreVal printerPageModel(const strPreVal &preview, int32_t pageWidth, int32_t pageHeight,
                           int32_t resolution, double scale)
{
    strPreVal model = preview;
    // The grid is derived at Scale 1, so its lines and columns always span the whole printer page
    // whatever scale follows.
    model.Scale = 1.0;
    model.LinesPerPage = 50;
    model.PageWidth = pageWidth;
    model.PageHeight = pageHeight;
    model.Resolution = resolution;
    deriveSizes(model);
    // Set after the grid: it fills the page whatever size the texts are drawn in.
    model.Scale = scale;
    // Only the left margin and indent shrink with the texts; TopOffset stays as copied from the
    // preview.
    model.LeftOffset = preview.LeftOffset * scale;
    model.LeftIndent = convertToInt32(preview.LeftIndent * scale);
    return model;
}

namespace {
// Figures smaller than this are hard to read on paper.
constexpr double kLeastFigureSize = 5;

struct PrinterFit
{
    double scale = 1.0;
    PageRoom room = PageRoom::Enough;
};

PrinterFit fitPrinterPage(const GridRoom &room, const strPreVal &preview, int32_t pageWidth,
                          int32_t pageHeight)
{
    const auto modelAt = [&](double scale) {
        return printerPageModel(preview, pageWidth, pageHeight, 72, scale);
    };
    const auto fits = [&](double scale) {
        const strPreVal model = modelAt(scale);
        return textsFitDown(model, room) && textsFitAcross(model, room);
    };
    // A return of {} means Scale 1 with Enough room.
    if (fits(1.0)) {
        return {};
    }
    // If even this scale fails, the model at it tells which way it fails: texts that fit down must
    // be too close across.
    const double least = kLeastFigureSize / room.figureSize;
    if (!fits(least)) {
        const bool down = textsFitDown(modelAt(least), room);
        return {least, down ? PageRoom::TooNarrow : PageRoom::TooLow};
    }
    // Every text grows with the scale, so the texts fit up to some scale and not above it.
    double fitting = least;
    double tooLarge = 1.0;
    for (int step = 0; step < 20; ++step) {
        const double middle = (fitting + tooLarge) / 2;
        (fits(middle) ? fitting : tooLarge) = middle;
    }
    return {fitting, PageRoom::Enough};
}
} // namespace

PageRoom printerPageRoom(const GridRoom &room, const strPreVal &preview, int32_t pageWidth,
                         int32_t pageHeight)
{
    return fitPrinterPage(room, preview, pageWidth, pageHeight).room;
}

strPreVal fittedPrinterPageModel(const GridRoom &room, const strPreVal &preview, int32_t pageWidth,
                                 int32_t pageHeight, int32_t resolution)
{
    const PrinterFit fit = fitPrinterPage(room, preview, pageWidth, pageHeight);
    // The scale is searched at 72 dots per inch and then used for the model at the printer's own
    // resolution.
    return printerPageModel(preview, pageWidth, pageHeight, resolution, fit.scale);
}

strDrawPos getDrawPos(const strPreVal &model, int32_t line, int32_t column)
{
    strDrawPos pos;
    pos.Y = convertToInt32((line - 1) * model.LineHeight + model.TopOffset);
    pos.X = convertToInt32((column - 1) * model.ColWidth + model.LeftOffset + model.LeftIndent);
    return pos;
}

int32_t scrollMaximum(int32_t pageExtent, int32_t canvasExtent)
{
    return pageExtent - canvasExtent;
}
