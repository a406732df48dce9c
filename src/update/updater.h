#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class PrivateFile;
class UpdateJobLock;

// The update job of one update-mode process: asks the version service for a
// newer executable, downloads it into the update cache folder, checks its
// signature and hands over to it. Every step goes to the update log.
class Updater
{
public:
    // Starts a complete, verified download: the very file that was checked,
    // which no other process can reach. The default ends the process.
    using HandOver = std::function<void(const PrivateFile& download, const QString& installPath)>;

    // Creates the update cache folder and takes the lock that allows one job
    // per user; with the lock it deletes any earlier download (a link there
    // as a link) and the temporaries killed writers left behind, so every
    // run starts from nothing. `downloadFileName` and `installSubfolder`
    // are the string table's "/qytmp20.exe" and "/Velkar/kt/".
    Updater(const QString& downloadFileName, const QString& installSubfolder);
    Updater(const QString& downloadFileName, const QString& installSubfolder, QByteArray publicKey,
            HandOver handOver);
    ~Updater();

    // Asks "<base>/<page><version>"; downloads when the answer is an address.
    // Only a build newer than `version` is installed. Without the job lock it
    // logs that another update is running and does nothing else.
    void checkVersion(const QString& base, const QString& page, const QString& version);

    // The text of a GET's body up to its first zero byte; empty for a status
    // of 400 or more and for any failure (which is logged), a body cut short
    // or slower than the version check's limit among them.
    QString httpGetText(const QString& address);

    // Downloads `address` into a private file in the update cache folder (the
    // download path is not used any more); when the file is complete,
    // its signature at "<address>.sig" is good and its version is newer than
    // the running one, hands over. The download never grows past its
    // announced size, the download limit or the free space; any failure
    // deletes it and logs the cause.
    void downloadUpdate(const QString& address);

    QString checkAddress() const { return m_checkAddress; }
    QString downloadPath() const { return m_downloadPath; }
    QString installPath() const { return m_installPath; }
    QString installSubfolder() const { return m_installSubfolder; }

    // The version an offered build must be newer than; by default the
    // running executable's, and the one checkVersion() sends.
    void setRunningVersion(const QString& version) { m_runningVersion = version; }
    // How long the whole version check may take, however slowly it answers.
    void setVersionCheckLimit(std::chrono::milliseconds limit) { m_versionCheckLimit = limit; }
    // For tests: runs after the download passed its checks, just before the
    // hand-over, where a swapped file would do its harm.
    void setAfterCheck(std::function<void()> afterCheck) { m_afterCheck = std::move(afterCheck); }

private:
    bool ownsTheJob();
    bool download(const QString& address, PrivateFile& file);
    bool hasGoodSignature(const QString& address, QByteArrayView bytes);
    bool isNewer(QByteArrayView bytes);

    QNetworkAccessManager m_network;
    QByteArray m_publicKey;
    HandOver m_handOver;
    std::function<void()> m_afterCheck;
    std::unique_ptr<UpdateJobLock> m_lock;
    std::chrono::milliseconds m_versionCheckLimit{60000};
    QString m_runningVersion;
    QString m_cacheFolder;
    QString m_checkAddress;
    QString m_downloadPath;
    QString m_installPath;
    QString m_installSubfolder;
};
