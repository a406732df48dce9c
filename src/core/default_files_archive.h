#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A ZIP archive read from memory (the default files the executable carries).
class MemoryZipArchive
{
public:
    explicit MemoryZipArchive(QByteArray bytes);
    ~MemoryZipArchive();
    MemoryZipArchive(const MemoryZipArchive&) = delete;
    MemoryZipArchive& operator=(const MemoryZipArchive&) = delete;

    bool isOpen() const { return m_zip != nullptr; }

    // Member names in archive order.
    QStringList memberNames() const;

    // Extracts one member to `path`, replacing any file there; the file
    // appears whole or not at all.
    bool extract(const QString& member, const QString& path) const;

    struct Buffer
    {
        QByteArray bytes;
        qint64 position = 0;
    };

private:
    Buffer m_buffer;
    void* m_zip = nullptr;
};

// The archive carried as resource 269.
QByteArray defaultFilesArchiveBytes();
