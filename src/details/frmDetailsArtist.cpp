// The artist page of the details window, and the help button.

#include "details/frmDetails.h"

#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace alv {

// Placeholder until the page is built: only the boxes the frame reads.
void frmDetails::BuildArtistPage()
{
    auto* layout = new QVBoxLayout(frameArtist);
    txtFullName = new QLineEdit(QStringLiteral("FullName"), frameArtist);
    txtFullName->setObjectName(QStringLiteral("txtFullName"));
    cbArtistThe = new QCheckBox(QStringLiteral("The"), frameArtist);
    cbArtistThe->setObjectName(QStringLiteral("cbArtistThe"));
    txtFirstName = new QLineEdit(frameArtist);
    txtFirstName->setObjectName(QStringLiteral("txtFirstName"));
    txtLastName = new QLineEdit(frameArtist);
    txtLastName->setObjectName(QStringLiteral("txtLastName"));
    for (QWidget* widget : { static_cast<QWidget*>(txtFullName), static_cast<QWidget*>(cbArtistThe),
             static_cast<QWidget*>(txtFirstName), static_cast<QWidget*>(txtLastName) })
        layout->addWidget(widget);
}

std::optional<Error> frmDetails::GetArtist()
{
    return std::nullopt;
}

bool frmDetails::SaveArtist()
{
    return true;
}

void frmDetails::cmdHelp_Click()
{
}

} // namespace alv
