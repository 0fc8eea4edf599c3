#pragma once

#include "platform/cddb/ICddbControl.h"
#include "platform/cddb/ISecretStore.h"

#include <QByteArray>
#include <QMap>
#include <QPointer>
#include <QUrl>

class QObject;

namespace alv {

struct CddbSettings;

// The control on Qt Network: each request is one HTTP exchange with the
// service's query or submission script, waited for in a local event loop that
// takes no user input. Settings are read from the store at each request, so a
// change of server or e-mail applies at once.
class HttpCddbControl : public ICddbControl {
public:
    // The secret store keeps the proxy password; it must outlive the control.
    explicit HttpCddbControl(ISecretStore& secrets);

    void SetClientInfo(const QString& clientId, const QString& clientTag, const QString& clientVersion,
                       const QString& regString) override;
    void SetParentWindow(QObject* window, int flags) override;
    ICddbOptions GetOptions() override;
    void SetOptions(const ICddbOptions& options) override;
    void Shutdown() override;

    int CheckRegistration(int flags) override;
    CddbUserInfo GetUserInfo() override;
    int ShowUserInfoDialog(CddbUserInfo& info, int flags) override;

    CddbOutcome<int> LookupMediaByToc(const QString& toc, int flags) override;
    QList<ICddbDisc> GetMatchResult() override;
    std::optional<ICddbDisc> ShowFuzzyMatchDialog(const QList<ICddbDisc>& candidates) override;
    CddbOutcome<ICddbDisc> GetFullDiscInfo(const ICddbDisc& candidate, int flags) override;
    CddbOutcome<ICddbDisc> GetDiscByIds(const QString& mediaId, const QString& muiId, const QString& unused1,
                                        const QString& unused2, int flags) override;

    CddbOutcome<ICddbDisc> CreateDiscFromToc(const QString& toc, const QString& unused1,
                                             const QString& unused2) override;
    int ShowDiscInfoDialog(ICddbDisc& disc, int mode) override;
    CddbOutcome<QString> SubmitDisc(const ICddbDisc& disc, int flags) override;

    ICddbGenreList GetGenreList(int flags) override;
    std::optional<Error> ShowMusicBrowser(const std::optional<ICddbDisc>& disc,
                                          const std::optional<ICddbDisc>& unused, int flags,
                                          const std::function<void(const Error&)>& failedLater) override;

    // The address the music browser opens for a disc.
    static QUrl MusicBrowserUrl(const std::optional<ICddbDisc>& disc);

private:
    struct Request {
        QUrl url;
        QList<QPair<QByteArray, QByteArray>> headers;
        std::optional<QByteArray> body; // a POST when set
        bool owed = false; // a submission: once sent, its answer is the user's
    };
    CddbOutcome<QByteArray> Transact(const Request& request, const CddbSettings& settings);
    CddbOutcome<QByteArray> RunCommand(const QString& command);
    CddbOutcome<ICddbDisc> Read(const QString& category, const QString& discId);
    void RememberGenre(const ICddbDisc& disc);

    ISecretStore& mSecrets;
    QPointer<QObject> mParentWindow;
    int mStartupFlag = 0;
    QList<ICddbDisc> mMatches;
    QMap<QString, QString> mSubGenres; // id "category/genre" -> genre text, from the records read
};

} // namespace alv
