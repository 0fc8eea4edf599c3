#pragma once

// A rating box: a combo box of "*" to "*****" where typing lets through only
// stars, at most five, and Backspace (which always works), with a caption
// line beside it that names the rating ("1 star" ... "5 stars", "1 to 5
// stars" for anything else). The line keeps its first caption until the
// box's text first changes.

#include <QObject>
#include <QString>

class QComboBox;
class QLabel;

namespace alv {

// The caption line of a rating text.
QString RatingCaption(const QString& rating);

class RatingBox : public QObject {
    Q_OBJECT

public:
    // Fills the box's list, makes the caption line follow the box's text
    // (also when code sets it) and filters the keys typed into the box.
    RatingBox(QComboBox* box, QLabel* caption);

    // Whether a key typing `typed` into a box that holds `text`, with
    // `selected` characters selected, may reach the box.
    static bool KeyAllowed(const QString& text, qsizetype selected, const QString& typed);

signals:
    // The user typed into the box or picked from its list.
    void Edited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QComboBox* mBox;
};

} // namespace alv
