// SPDX-License-Identifier: MIT
// The main window's own kinds of controls: the client area that shows the
// view, panels, the round lamps, a label with a double click, the listing grid.
#pragma once

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QString>
#include <QTableView>
#include <QWidget>
#include <array>
#include <functional>
#include <string_view>

#include "core/extended.h"
#include "core/world.h"
#include "view/grid_cells.h"

namespace korvelan {

class TMainForm;

// The two lamps beside Go: lime and maroon while stopped, green and red while
// running. Null00's caption is maroon too.
inline const QColor kLampLime(0, 255, 0);
inline const QColor kLampGreen(0, 128, 0);
inline const QColor kLampRed(255, 0, 0);
inline const QColor kLampMaroon(128, 0, 0);

// The colour of a control's text, whatever kind of control it is.
void SetTextColour(QWidget* widget, QColor colour);

// The client area: paints the view image and passes mouse presses and
// releases that no control took to the window's handlers.
class TClientArea : public QWidget {
    Q_OBJECT
public:
    explicit TClientArea(TMainForm* form);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TMainForm* form_;
};

// A panel with the button face: mouse clicks on it stay on it.
class TPanel : public QWidget {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// A check box that toggles wherever it is clicked, as wide as it is.
class TCheckBox : public QCheckBox {
    Q_OBJECT
public:
    TCheckBox(const QString& text, QWidget* parent);

protected:
    bool hitButton(const QPoint& pos) const override;
};

// A circle with a fill colour.
class TShape : public QWidget {
    Q_OBJECT
public:
    TShape(QColor brush, QWidget* parent);
    QColor Brush() const { return brush_; }
    void SetBrush(QColor brush);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor brush_;
};

// A label that reports double clicks.
class TClickLabel : public QLabel {
    Q_OBJECT
public:
    TClickLabel(const QString& text, QWidget* parent);

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// The cells of a string grid of 6 columns and 49 rows; row 0 and column 0 are
// the headings. A cell holds a text, or a number whose text in the general
// number format is made when the cell is first read: a run rewrites every
// cell each pass, and most of them are never looked at before the next.
class TStringGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 6;
    static constexpr int kRows = GravonCount + 1;

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The cell's full text.
    const QString& Cell(int col, int row) const;
    // The text of a number cell that fits where `fits` says so: the full text,
    // or the value with fewer digits. Other cells give their text.
    QString FittedCell(int col, int row, const std::function<bool(const QString&)>& fits) const;
    // Rewrites every cell; the views hear of it at the next Present().
    void SetLayout(const GridLayout& layout, char decimalSeparator);
    // Tells the views of the cells rewritten since the last call, if any.
    void Present();

signals:
    void cornerChanged();

private:
    struct Entry {
        QString text;
        Extended80 number = 0;
        char separator = '.';
        bool isNumber = false;
        bool pending = false;  // text not yet made from number
    };
    void SetText(Entry& entry, std::string_view text);
    mutable std::array<std::array<Entry, kColumns>, kRows> cells_;
    bool dirty_ = false;
};

// The grid: the value cells scroll, the heading row and column stay; the
// corner cell shows its text too. Read-only; a double click anywhere on it,
// headings included, is reported.
class TStringGrid : public QTableView {
    Q_OBJECT
public:
    explicit TStringGrid(QWidget* parent);

    const QString& Cells(int col, int row) const { return model_->Cell(col, row); }
    // The text the cell shows: a number too wide for its cell keeps as many
    // digits as fit, its full text then being the cell's tooltip.
    QString ShownText(int col, int row) const;
    // Rewrites every cell; the grid shows them at the next Present().
    void SetLayout(const GridLayout& layout, char decimalSeparator) {
        model_->SetLayout(layout, decimalSeparator);
    }
    void Present() { model_->Present(); }
    // Width of every column, the heading column included.
    void SetDefaultColWidth(int width);
    void SetDefaultRowHeight(int height);
    // Typed keys do not jump to a matching cell.
    void keyboardSearch(const QString&) override {}

signals:
    void gridDoubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TStringGridModel* model_;
    QWidget* corner_ = nullptr;
};

}  // namespace korvelan
