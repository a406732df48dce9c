#pragma once

#include <QApplication>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <optional>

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

// Runs `script` in the page's main world and waits for its result.
inline QVariant evaluate(QWebEnginePage* page, const QString& script)
{
    std::optional<QVariant> result;
    page->runJavaScript(script, QWebEngineScript::MainWorld,
                        [&](const QVariant& value) { result = value; });
    if (!QTest::qWaitFor([&] { return result.has_value(); }, kPageTimeoutMs))
        return QStringLiteral("<no answer>");
    return *result;
}
