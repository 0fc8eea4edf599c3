#pragma once

#include "platform/ui/Seams.h"

#include <QList>

#include <functional>
#include <optional>

namespace alv::test {

// Records every message and input box and answers from a script. A message
// with no scripted answer gets its default button; an input box with none is
// cancelled.
class FakePrompter : public IPrompter {
public:
    struct Input {
        QString prompt;
        QString title;
        QString defaultText;
    };

    QList<Message> messages;
    QList<Input> inputs;
    QList<MsgResult> answers;
    QList<std::optional<QString>> typed; // nullopt = Cancel
    std::function<void(const Message&)> onMessage; // runs while the box is up

    MsgResult ShowMessage(const Message& message) override;
    QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
};

// Records every dialog request and answers from a script; with none scripted it cancels.
class FakeCommonDialog : public ICommonDialogBackend {
public:
    QList<CommonDialogRequest> requests;
    QList<std::optional<CommonDialogAnswer>> answers;

    std::optional<CommonDialogAnswer> Run(const CommonDialogRequest& request) override;

    // Scripts one chosen file (or Cancel with an empty list).
    void Choose(const QStringList& files, int filterIndex = 1);
    // Scripts OK in the printer dialog with `copies` asked for.
    void ChoosePrinter(int copies = 1);
    void Cancel();
    // Shows `request` on the program's dialog as an earlier caller would,
    // answered by `answer` (Cancel when none), and forgets it: the dialog
    // keeps what a later caller may ask it for.
    void UsedBefore(
        const CommonDialogRequest& request, std::optional<CommonDialogAnswer> answer = std::nullopt);
};

// Records each print request and answers from a script; with none scripted it
// cancels. `prepare` may set the printer up before an answer, as a user would
// (a PDF file for a test to read back).
class FakePrintDialog : public IPrintDialog {
public:
    QList<int> pageCounts;
    QList<std::optional<QList<int>>> answers;
    std::function<void(QPrinter&)> prepare;

    std::optional<QList<int>> Run(QPrinter& printer, int pageCount, QWidget* owner) override;
};

class FakeDesktop : public IDesktop {
public:
    QList<QUrl> opened;
    bool result = true;
    QString failure; // why it fails, when `result` is false
    DesktopOpen OpenUrl(const QUrl& url, const DesktopFailed& failed) override;
    // As a launcher that took everything opened so far and then failed: each
    // caller's `failed` is told `why`.
    void FailLater(const QString& why);

private:
    QList<DesktopFailed> mPending;
};

class FakeClipboard : public IClipboard {
public:
    QString text;
    QImage image;
    void Clear() override;
    void SetText(const QString& value) override;
    QString Text() const override;
    void SetImage(const QImage& value) override;
    QImage Image() const override;
};

// Time stands still until a Sleep or Advance moves it.
class FakeClock : public IClock {
public:
    QDateTime now = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
    qint64 elapsed = 0;
    QList<qint64> sleeps;
    std::function<void(qint64)> onSleep; // runs at the start of each Sleep

    QDateTime Now() const override;
    qint64 ElapsedMs() const override;
    void Sleep(qint64 ms) override;
    void Advance(qint64 ms);
};

// Installs all fakes for the lifetime of the object and restores the fallbacks after.
class FakeSeams {
public:
    FakeSeams();
    ~FakeSeams();
    FakeSeams(const FakeSeams&) = delete;
    FakeSeams& operator=(const FakeSeams&) = delete;

    FakePrompter prompter;
    FakeCommonDialog dialogs;
    FakePrintDialog printing;
    FakeDesktop desktop;
    FakeClipboard clipboard;
    FakeClock clock;
};

} // namespace alv::test
