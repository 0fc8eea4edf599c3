#pragma once

// What the Reports window tells about each report when it is picked: a
// one-line description, the default title and the number of its sketch.

#include <QList>
#include <QString>

namespace alv {

struct ReportDescription {
    QString name;
    QString description;
    QString defaultTitle;
    int sketch = 0;
};

// The 31 reports, in the order of the report list.
const QList<ReportDescription>& ReportDescriptions();

// The entry of a report name (compared exactly); null for a name not listed.
const ReportDescription* FindReportDescription(const QString& name);

// The description the window shows before any report is picked.
QString SelectReportPrompt();

// What picking a report shows: its description, title and sketch (0: none).
struct ReportChoiceTexts {
    QString description;
    QString title;
    int sketch = 0;

    bool operator==(const ReportChoiceTexts&) const = default;
};

// The texts for picking `name`. A name not listed keeps the prompt while
// `promptShown` (no report has been described since the window loaded), else
// shows "New Report"; its title is the name without its first character.
ReportChoiceTexts ReportChoice(const QString& name, bool promptShown);

} // namespace alv
