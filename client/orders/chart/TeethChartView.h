#pragma once

#include <QPixmap>
#include <QWidget>

class TeethChartModel;

// The 32 tooth buttons of a chart model, drawn in their places for the widget's layout
// direction: the chosen tooth pressed, a written tooth's number red or green, a tooth that
// cannot be chosen disabled. A click on a button that can be chosen announces its tooth.
class TeethChartView : public QWidget
{
    Q_OBJECT

public:
    explicit TeethChartView(TeethChartModel &model, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Where the tooth's button is drawn in the widget now.
    QRect buttonRect(int tooth) const;

signals:
    void toothClicked(int tooth);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPoint origin() const;

    TeethChartModel &m_model;
};

// The chosen tooth's picture with its nine shade zones over it, each framed and showing its
// caption from the model, mirrored for right to left. A click on a zone announces it; the
// hint of a zone is its caption, so a long colour name can be read in full.
class ZoneGridView : public QWidget
{
    Q_OBJECT

public:
    explicit ZoneGridView(TeethChartModel &model, QWidget *parent = nullptr);

    // The picture under the zones; a null pixmap shows none.
    void setPicture(const QPixmap &picture);
    const QPixmap &picture() const { return m_picture; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Where zone 1 to 9 is drawn in the widget now.
    QRect zoneRect(int zone) const;

signals:
    void zoneClicked(int zone);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int zoneAt(const QPoint &point) const;

    TeethChartModel &m_model;
    QPixmap m_picture;
};
