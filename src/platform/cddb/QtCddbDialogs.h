#pragma once

#include "platform/cddb/ICddbDialogs.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace alv {

// The fuzzy-match chooser: one row per candidate, "artist / title (category)".
class CddbFuzzyMatchDialog : public QDialog {
    Q_OBJECT

public:
    explicit CddbFuzzyMatchDialog(const QList<ICddbDisc>& candidates, QWidget* parent = nullptr);
    // The chosen row after OK; none after Cancel.
    std::optional<int> Choice() const;

    QListWidget* lstMatches;
    QPushButton* OKButton;
    QPushButton* CancelButton;
};

// The disc information dialog: shows a disc, or lets the user fill it in and
// submit it. Submit writes the edits back into the disc.
class CddbDiscInfoDialog : public QDialog {
    Q_OBJECT

public:
    CddbDiscInfoDialog(const ICddbDisc& disc, int mode, const ICddbGenreList& genres, QWidget* parent = nullptr);
    // The disc with the user's edits (after Submit).
    const ICddbDisc& Disc() const { return mDisc; }
    bool SubmitRequested() const { return mSubmit; }

    QLineEdit* txtArtist;
    QLineEdit* txtTitle;
    QLineEdit* txtYear;
    QComboBox* cmbCategory;
    QLineEdit* txtGenre;
    QLabel* lblDiscId;
    QLabel* lblRevision;
    QPlainTextEdit* txtNotes;
    QTableWidget* grdTracks;
    QPushButton* cmdSubmit;
    QPushButton* cmdClose;

private:
    void cmdSubmit_Click();

    ICddbDisc mDisc;
    bool mSubmit = false;
};

// The registration dialog: the e-mail address the service greets with, the
// user's name, and the service's address.
class CddbUserInfoDialog : public QDialog {
    Q_OBJECT

public:
    explicit CddbUserInfoDialog(const CddbUserInfo& info, QWidget* parent = nullptr);
    CddbUserInfo Info() const;

    QLineEdit* txtEmail;
    QLineEdit* txtName;
    QLineEdit* txtServer;
    QPushButton* OKButton;
    QPushButton* CancelButton;

private:
    void OKButton_Click();
};

// The widget dialogs behind ICddbDialogs.
class QtCddbDialogs : public ICddbDialogs {
public:
    std::optional<int> ChooseMatch(const QList<ICddbDisc>& candidates, QObject* parent) override;
    int ShowDiscInfo(ICddbDisc& disc, int mode, const ICddbGenreList& genres, QObject* parent) override;
    bool EditUserInfo(CddbUserInfo& info, QObject* parent) override;
};

// Makes the control show these dialogs (call once at start).
void InstallQtCddbDialogs();

} // namespace alv
