#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "ShellGuiFixture.h"
#include "TunnelListModel.h"
#include "TunnelStore.h"
#include "tarnwickf.h"

// The main window over a fresh store, for the commands it runs on the selected tunnel. A derived SetUp
// calls this one first (ASSERT_NO_FATAL_FAILURE) so that it ends when the store cannot be made.
class TunnelWindowTest : public ShellGuiTest {
protected:
    void SetUp() override {
        ShellGuiTest::SetUp();
        ASSERT_TRUE(data->createAndOpenDatabase(true));
    }
    void TearDown() override {
        w.reset();
        ShellGuiTest::TearDown();
    }

    // Stores the tunnel; returns it with the ID the store gave it.
    TunnelRecord addTunnel(TunnelRecord t) {
        EXPECT_TRUE(TunnelStore(*data).InsUpdtarnwick(t, &t.ID));
        return t;
    }
    // A new main window over the store, with tunnel `id` selected in its grid.
    void open(qint64 id) {
        w = std::make_unique<TFormTarnwick>(*data);
        ASSERT_TRUE(w->create());
        const int row = w->tunnelModel()->rowOfId(id);
        ASSERT_GE(row, 0);
        w->grid()->setCurrentIndex(w->tunnelModel()->index(row, TunnelListModel::TunnelName));
    }

    std::unique_ptr<TFormTarnwick> w;
};
