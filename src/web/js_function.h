#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

// Values a page handler read from the page at the moment of the click, by
// element id; an element that was missing or had no value reads as "".
using PageValues = QMap<QString, QString>;

// A launcher function that a page can call as an element's click handler.
// Values the function needs from the page are named up front: the page reads
// them in the same script turn as the click and sends them along, so a page
// that navigates right after the click loses nothing.
class JsFunction
{
public:
    using Callback = std::function<void(const PageValues& values)>;

    explicit JsFunction(Callback callback, QStringList valueIds = {});

    // Ids of the elements whose values travel with each click.
    const QStringList& valueIds() const { return m_valueIds; }

    // Runs the launcher function with the values that came with a click;
    // values of ids it did not ask for are dropped, missing ones read as "".
    void invoke(const PageValues& values) const;

private:
    Callback m_callback;
    QStringList m_valueIds;
};
