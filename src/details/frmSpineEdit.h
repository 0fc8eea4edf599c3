#pragma once

#include "platform/ui/SingleInstance.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace alv {

// Edits the text printed on both spines of an album. Save keeps the text in
// the album row, marked as edited by hand so that saving the album no longer
// rebuilds it, and sends SpineTextSaved before the window closes.
class frmSpineEdit : public QDialog, public SingleInstance<frmSpineEdit> {
    Q_OBJECT

public:
    // Shows a new window modally over `owner` on `spineText`, the text of
    // album `albumId` (none: Save stores nothing), runs `saved` on a stored
    // text, and drops the window when it has closed.
    static void Open(QWidget* owner, std::optional<qint64> albumId, const QString& spineText,
        const std::function<void(const QString& spine)>& saved);

    QLabel* lblSpineEditInstructions = nullptr;
    QLabel* lblSpineText = nullptr;
    QLineEdit* txtSpineText = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;

    void Form_Load(const QString& spineText);

signals:
    void SpineTextSaved(const QString& spine);

public slots:
    void cmdSave_Click();
    void cmdCancel_Click();

private:
    friend class SingleInstance<frmSpineEdit>;
    explicit frmSpineEdit(QWidget* parent = nullptr);

    std::optional<qint64> mAlbumId;
};

} // namespace alv
