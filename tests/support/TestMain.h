#pragma once
// Every test program links TestMain.cpp: it starts a QApplication on the offscreen
// platform (unless QT_QPA_PLATFORM says otherwise) and runs GoogleTest.
