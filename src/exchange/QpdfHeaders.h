// QpdfHeaders.h — qpdf's headers, as the PDF reader and its tests include them.
#pragma once

// qpdf's shared pointers as the standard's.
#ifndef POINTERHOLDER_TRANSITION
#define POINTERHOLDER_TRANSITION 4
#endif
// qpdf's JSON class is of no use here, and clang 14 with libstdc++ 12 cannot
// read its header as C++20 (a vector of the class being defined, whose
// destructor the compiler makes before the class is complete). Its include
// guard keeps it out: the few members that return a JSON stay declared with
// the class incomplete, and none of them is called.
#ifndef JSON_HH
#define JSON_HH
class JSON;
#endif
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
