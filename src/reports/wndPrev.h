#pragma once
// The report window: shows the asset report (kind 1) or the yearly report (kind 2) on an
// off-screen preview page, prints it through the kept page setup and writes it as CSV.
//
// Entry point for the report menu commands (after CheckKakeiboDBConnected succeeded):
//     wndPrev::openReport(kAssetReport);   // returns at once, the window stays open
//     wndPrev::openReport(kYearlyReport);  // modal: returns when the window has closed
// openReport takes the open report window or makes a new one, sets its report kind, builds the
// preview page (InitPVal) and shows the window; an open window switches to the chosen report.

#include "reports/PageModel.h"
#include "reports/ShownReport.h"

#include <QImage>
#include <QPointF>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

class QGroupBox;
class QKeyEvent;
class QPrinter;
class QPushButton;
class QScrollBar;
class QWheelEvent;
class PopupMenu;
class ReportCanvas;
struct PrintedReport;

class wndPrev : public QWidget
{
    Q_OBJECT
public:
    // The open report window, or a new one (not shown yet) when none is open.
    static wndPrev *instance();
    static bool exists();
    // What a report command does: instance, kind, InitPVal, then Show or ShowModal by kind.
    static void openReport(int32_t reportCode);

    int32_t iReportCode() const { return m_iReportCode; }
    void setIReportCode(int32_t code) { m_iReportCode = code; }
    // The page model of the preview page (a print draws in a model of its own).
    const strPreVal &pPVal() const { return m_pPVal; }
    // The preview page, or null when none exists.
    const QImage *PBffer() const { return m_PBffer.get(); }
    int32_t cnvPosX() const { return m_cnvPosX; }
    int32_t cnvPosY() const { return m_cnvPosY; }

    // Builds a new preview page and its model for the current kind, resets the scroll
    // position and arms the drawing of the report at the next activation.
    void InitPVal();
    // Shows the window without blocking / modally until it closes; either way the report is
    // drawn at once when it has not been drawn yet.
    void Show();
    void ShowModal();

    // Each draws its report on the preview page from the ledger as it is now; the yearly
    // report first lists the years, and choosing the first draws it.
    void DrawSisanReport();
    void DrawKakeiboReport();
    void DrawKakeiboNendoReport();
    void OutputSisanCSV();
    void OutputKakeiboNendoCSV();

    ~wndPrev() override;

signals:
    void closed();

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    wndPrev();

    void cnvReport_Paint(QPainter &g);
    void slbVertivcal_ValueChanged(int value);
    void slbHorizontal_ValueChanged(int value);
    void scrollByWheel(const QWheelEvent &event, bool overHorizontalBar);
    // The keys of a document view; false for any other key.
    bool scrollByKey(const QKeyEvent &event);
    void pbtPrint_Action();
    void ppmNendo_Change();
    void pbtCsvOutput_Action();
    void Event_Activate();
    void Event_Close();
    void Event_Open();
    void Event_LedgerChanged();

    void newPreviewPage(int width, int height);
    void updateScrollRanges();
    // The report on show read anew from the ledger (the year chosen for the yearly report),
    // and what failed told.
    void readShownReport(LedgerConnection &db);
    // What both reports' drawing does: the reading on show read anew and drawn on the preview.
    void drawFromLedger();
    // The one way a report reaches the preview: its pages counted, the picture made as tall as
    // they are one under the other (or cleared when it already is), the reading on show painted
    // on it. The scroll position stays where it was, as far as the new picture reaches.
    void drawPreview();
    // Draws the report on the preview again when the ledger was committed to since the page
    // on show was read (by this program or another); true when it did.
    bool redrawIfLedgerChanged();
    // The reading on show painted with today's date; it paints nothing when there is none.
    ReportPainter shownReportPainter() const;
    // What a print of the report on show needs to know of it.
    PrintedReport printedReport() const;
    // The reading on show onto the sheets the print dialog chose, in the printer's model; the
    // window closes once they are printed.
    void printShownReport(QPrinter &printer, const strPreVal &model);

    ReportCanvas *m_cnvReport = nullptr;
    QScrollBar *m_slbVertivcal = nullptr;
    QScrollBar *m_slbHorizontal = nullptr;
    QPushButton *m_pbtPrint = nullptr;
    QGroupBox *m_grbRepNendo = nullptr;
    PopupMenu *m_ppmNendo = nullptr;
    QPushButton *m_pbtCsvOutput = nullptr;

    int32_t m_iReportCode = 0;
    strPreVal m_pPVal;
    std::unique_ptr<QImage> m_PBffer;
    int32_t m_cnvPosY = 0;
    int32_t m_cnvPosX = 0;
    // True while a print is being drawn: the page on show is not drawn again meanwhile.
    bool m_printing = false;
    bool m_PrevActivate = false;
    // The part of a pixel the wheel has turned and not yet scrolled.
    QPointF m_wheelLeftOver;
    // The reading on show: a print is made from it, so that it is what the window shows.
    std::optional<ShownReport> m_shown;
};
