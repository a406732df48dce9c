#include "web/web_profile.h"

#include <QCoreApplication>
#include <QWebEngineProfile>

namespace {

constexpr const char* kStorageName = "kestrane";

} // namespace

QWebEngineProfile* SharedWebProfile()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    // Kept as a child of the application object rather than in a static, so
    // it ends with the application and a new application gets a fresh one.
    const QString objectName = QStringLiteral("SharedWebProfile");
    if (auto* existing = app->findChild<QWebEngineProfile*>(objectName, Qt::FindDirectChildrenOnly))
        return existing;
    auto* profile = new QWebEngineProfile(QString::fromLatin1(kStorageName), app);
    profile->setObjectName(objectName);
    return profile;
}
