#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QString>

#include <functional>

// The update job of one update-mode process: asks the version service for a
// newer executable, downloads it into the update cache folder, checks its
// signature and hands over to it. Every step goes to the update log.
class CUpdater
{
public:
    // Starts a complete, verified download. The default ends the process.
    using HandOver = std::function<void(const QString& downloadPath, const QString& installPath)>;

    // Creates the update cache folder and deletes any earlier download, so
    // every run starts from nothing. `downloadFileName` and `installSubfolder`
    // are the string table's "/qytmp20.exe" and "/Velkar/kt/".
    CUpdater(const QString& downloadFileName, const QString& installSubfolder);
    CUpdater(const QString& downloadFileName, const QString& installSubfolder, QByteArray publicKey,
             HandOver handOver);

    // Asks "<base>/<page><version>"; downloads when the answer is an address.
    void CheckVersion(const QString& base, const QString& page, const QString& version);

    // The text of a GET's body up to its first zero byte; empty for a status
    // of 400 or more and for any failure (which is logged).
    QString HttpGetText(const QString& address);

    // Downloads `address` to the download path; when the file is complete and
    // its signature at "<address>.sig" is good, hands over.
    void ExcuUpdate(const QString& address);

    QString checkAddress() const { return m_checkAddress; }
    QString downloadPath() const { return m_downloadPath; }
    QString installPath() const { return m_installPath; }
    QString installSubfolder() const { return m_installSubfolder; }

private:
    bool hasGoodSignature(const QString& address);

    QNetworkAccessManager m_network;
    QByteArray m_publicKey;
    HandOver m_handOver;
    QString m_checkAddress;
    QString m_downloadPath;
    QString m_installPath;
    QString m_installSubfolder;
};
