#pragma once

#include <QApplication>
#include <QTest>

// The main of the window tests with pages: the browser engine wants shared
// OpenGL contexts set before the application object exists.
#define KESTRANE_WEB_TEST_MAIN(TestClass)                                                          \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                \
        QApplication app(argc, argv);                                                              \
        QCoreApplication::setApplicationName(QStringLiteral("kestrane"));                          \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

// Page loads under a software-rendered display on a busy machine take a while.
inline constexpr int kPageTimeoutMs = 30000;
