#pragma once

#include "catalog/PickListWindow.h"
#include "platform/ui/SingleInstance.h"

namespace alv {

// The list of media types the album windows offer, kept in tblMediaType.
class frmMediaType : public PickListWindow, public SingleInstance<frmMediaType> {
    Q_OBJECT

public:
    static void Open(QWidget* owner) { OpenPickList<frmMediaType>(owner); }

private:
    friend class SingleInstance<frmMediaType>;
    explicit frmMediaType(QWidget* parent = nullptr) : PickListWindow(PickListKind::MediaType, parent) { }
};

} // namespace alv
