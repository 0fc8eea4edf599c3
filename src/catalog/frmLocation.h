#pragma once

#include "catalog/PickListWindow.h"
#include "platform/ui/SingleInstance.h"

namespace alv {

// The list of locations the album windows offer, kept in tblLocation.
class frmLocation : public PickListWindow, public SingleInstance<frmLocation> {
    Q_OBJECT

public:
    static void Open(QWidget* owner) { OpenPickList<frmLocation>(owner); }

private:
    friend class SingleInstance<frmLocation>;
    explicit frmLocation(QWidget* parent = nullptr) : PickListWindow(PickListKind::Location, parent) { }
};

} // namespace alv
