#pragma once

#include "catalog/PickListWindow.h"
#include "platform/ui/SingleInstance.h"

namespace alv {

// The list of genres the album windows offer, kept in tblGenre.
class frmGenre : public PickListWindow, public SingleInstance<frmGenre> {
    Q_OBJECT

public:
    static void Open(QWidget* owner) { OpenPickList<frmGenre>(owner); }

private:
    friend class SingleInstance<frmGenre>;
    explicit frmGenre(QWidget* parent = nullptr) : PickListWindow(PickListKind::Genre, parent) { }
};

} // namespace alv
