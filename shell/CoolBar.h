#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The coolbar: bands in a fixed order, each an optional caption and one child control, in
// rows; a band either continues the row before it or starts a new one. Bands are numbered from
// 1. A row whose bands are all hidden takes no room.
class CoolBar : public QWidget
{
    Q_OBJECT
public:
    explicit CoolBar(QWidget *parent = nullptr);

    // Appends band n = bandCount() + 1. Heights and widths in twips; a width of 0 stretches.
    int addBand(const QString &caption, const QString &key, QWidget *child, int minHeightTwips,
                int widthTwips, bool newRow);
    int bandCount() const { return int(m_bands.size()); }

    // Band n: rt::RuntimeError 9 when there is no such band.
    bool bandVisible(int n) const;
    void setBandVisible(int n, bool visible);
    QString bandCaption(int n) const;
    QString bandKey(int n) const;
    QWidget *bandChild(int n) const;

private:
    struct Band
    {
        QString key;
        QPointer<QWidget> frame;
        QPointer<QLabel> caption;
        QPointer<QWidget> child;
    };
    const Band &band(int n) const;

    QVBoxLayout *m_rows;
    QHBoxLayout *m_currentRow = nullptr;
    QList<Band> m_bands;
};
