#pragma once

#include "TestDatabase.h"

namespace lhc::test {

// A screen fixture (anything with open() and close()) on each engine's fresh database.
template <class Screen> class ScreenOnDatabase : public DatabaseTest, public Screen {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        this->open();
    }
    void TearDown() override
    {
        this->close();
        DatabaseTest::TearDown();
    }
};

} // namespace lhc::test
