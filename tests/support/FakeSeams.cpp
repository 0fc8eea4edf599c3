/*
 * Replaces prompts, dialogs, printing, desktop, clipboard and clock with objects that a test
 * scripts and reads back, all registered while a FakeSeams lives. The prompter and the dialogs
 * record each request and take their answers from the front of a queue; an empty queue gives a
 * default, an empty text or a cancel.
 */
#include "support/FakeSeams.h"

#include <utility>

namespace alv::test {

MsgResult FakePrompter::ShowMessage(const Message& message)
{
    messages.append(message);
    // Runs before the answer is taken, so it can still queue one for this very message.
    if (onMessage)
        onMessage(message);
    return answers.isEmpty() ? DefaultResult(message) : answers.takeFirst();
}

QString FakePrompter::InputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    inputs.append({prompt, title, defaultText});
    if (typed.isEmpty())
        return {};
    // An entry without a value gives the same null string as an empty queue, but uses up its turn.
    return typed.takeFirst().value_or(QString());
}

std::optional<CommonDialogAnswer> FakeCommonDialog::Run(const CommonDialogRequest& request)
{
    requests.append(request);
    return answers.isEmpty() ? std::nullopt : answers.takeFirst();
}

void FakeCommonDialog::Choose(const QStringList& files, int filterIndex)
{
    CommonDialogAnswer answer;
    answer.files = files;
    answer.filterIndex = filterIndex;
    answers.append(answer);
}

void FakeCommonDialog::ChoosePrinter(int copies)
{
    CommonDialogAnswer answer;
    answer.copies = copies;
    answers.append(answer);
}

void FakeCommonDialog::Cancel()
{
    answers.append(std::nullopt);
}

void FakeCommonDialog::UsedBefore(
    const CommonDialogRequest& request, std::optional<CommonDialogAnswer> answer)
{
    // Goes in front of answers already queued for later. This fake must be the registered backend,
    // because the Show has to reach Run, which adds the request removed below.
    answers.prepend(std::move(answer));
    (void)CmDialog1().Show(request);
    requests.removeLast();
}

std::optional<QList<int>> FakePrintDialog::Run(QPrinter& printer, int pageCount, QWidget*)
{
    pageCounts.append(pageCount);
    const std::optional<QList<int>> answer = answers.isEmpty() ? std::nullopt : answers.takeFirst();
    // A cancelled dialog leaves the printer untouched.
    if (answer && prepare)
        prepare(printer);
    return answer;
}

DesktopOpen FakeDesktop::OpenUrl(const QUrl& url, const DesktopFailed& failed)
{
    opened.append(url);
    // Only an open that succeeded can fail later; a refused one gives its reason at once.
    if (result && failed)
        mPending.append(failed);
    return { result, result ? QString() : failure };
}

void FakeDesktop::FailLater(const QString& why)
{
    // Emptied before the calls, so each callback runs once, and one that opens another URL does
    // not disturb this loop.
    const QList<DesktopFailed> pending = std::exchange(mPending, {});
    for (const DesktopFailed& failed : pending)
        failed(why);
}

void FakeClipboard::Clear()
{
    text.clear();
    image = {};
}

void FakeClipboard::SetText(const QString& value) { text = value; }
QString FakeClipboard::Text() const { return text; }
void FakeClipboard::SetImage(const QImage& value) { image = value; }
QImage FakeClipboard::Image() const { return image; }

QDateTime FakeClock::Now() const { return now; }
qint64 FakeClock::ElapsedMs() const { return elapsed; }

void FakeClock::Sleep(qint64 ms)
{
    sleeps.append(ms);
    // Runs while the clock still shows the start of the sleep. No real time passes; Advance then
    // moves it.
    if (onSleep)
        onSleep(ms);
    Advance(ms);
}

void FakeClock::Advance(qint64 ms)
{
    // Both readings move together: Advance(500) puts Now() and ElapsedMs() half a second on.
    elapsed += ms;
    now = now.addMSecs(ms);
}

FakeSeams::FakeSeams()
{
    SetPrompter(&prompter);
    SetCommonDialogBackend(&dialogs);
    SetPrintDialog(&printing);
    SetDesktop(&desktop);
    SetClipboard(&clipboard);
    SetClock(&clock);
}

FakeSeams::~FakeSeams()
{
    // The setters were given addresses of members, so they are reset here, before the members are
    // destroyed.
    SetPrompter(nullptr);
    SetCommonDialogBackend(nullptr);
    SetPrintDialog(nullptr);
    SetDesktop(nullptr);
    SetClipboard(nullptr);
    SetClock(nullptr);
}

} // namespace alv::test
