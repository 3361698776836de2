#pragma once

#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "tests/platform/dataset/DataSetFixtures.h"

#include <QGuiApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

// The application's reading direction for the length of a scope.
class AppDirection
{
public:
    explicit AppDirection(Qt::LayoutDirection direction) : m_saved(QGuiApplication::layoutDirection())
    {
        QGuiApplication::setLayoutDirection(direction);
    }
    ~AppDirection() { QGuiApplication::setLayoutDirection(m_saved); }

private:
    Qt::LayoutDirection m_saved;
};

// A shown, active window holding the controls under test, and the orders of an in-memory
// provider behind a data source that the window owns, as a screen owns its data source.
class ScreenFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setObjectName("Orders_Edit");
        window.resize(640, 240);
        orders.setProvider(&provider);
        orders.setProviderName("Orders");
        orders.open();
    }

    // Shows the window once the controls are in it; keys and clicks need an active window.
    void showWindow()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    template <class Control>
    Control *add(Control *control)
    {
        layout->addWidget(control);
        return control;
    }

    MemoryProvider provider;
    QWidget window;
    QVBoxLayout *layout = new QVBoxLayout(&window);
    DataSet orders;
    DataSource *source = new DataSource(&orders, &window);
};
