#pragma once

#include <QByteArray>
#include <QString>

// MD5 of the whole file as 32 lowercase hex digits; empty when it cannot be read.
QString getFileMd5(const QString& path);

enum Base64Status
{
    Base64Complete = 0,
    Base64Truncated = 3
};

struct Base64Text
{
    QString text;
    Base64Status status = Base64Complete;
};

struct Base64Bytes
{
    QByteArray bytes;
    Base64Status status = Base64Complete;
};

// Standard alphabet, "=" padding, no line breaks, at most 1000 characters out.
Base64Text base64Encode(const QByteArray& bytes);

// Skips characters outside the alphabet ("=" included); at most 999 bytes out.
// The whole text is read (remembered texts come back whole).
Base64Bytes base64Decode(const QString& text);

// Stored form of the remembered account: UTF-8 bytes, one zero byte, base64.
QString encodeCredential(const QString& text);
QString decodeCredential(const QString& stored);
