# One INTERFACE target carries the language level, the warnings and the Qt defines.
add_library(tarnwick_config INTERFACE)
target_compile_features(tarnwick_config INTERFACE cxx_std_20)
target_compile_options(tarnwick_config INTERFACE -Wall -Wextra)
target_compile_definitions(tarnwick_config INTERFACE
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_FOREACH
    QT_USE_QSTRINGBUILDER
    TARNWICK_VERSION="${PROJECT_VERSION}")
set(CMAKE_CXX_EXTENSIONS OFF)

# Registers a GoogleTest executable with ctest under a label.
# GUI tests run on the offscreen platform; every test gets its own config and data folders.
function(tarnwick_add_test name label)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE tarnwick_config tarnwick_test_support GTest::gtest GTest::gmock)
    target_compile_options(${name} PRIVATE -include ${CMAKE_SOURCE_DIR}/tests/support/QtPrinters.h)
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS ${label}
                   ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TARNWICK_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
endfunction()
