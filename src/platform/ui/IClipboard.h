#pragma once

#include <QImage>
#include <QString>

namespace alv {

class IClipboard {
public:
    virtual ~IClipboard() = default;
    virtual void Clear() = 0;
    virtual void SetText(const QString& text) = 0;
    virtual QString Text() const = 0;
    virtual void SetImage(const QImage& image) = 0;
    virtual QImage Image() const = 0; // null when the clipboard holds no picture
};

} // namespace alv
