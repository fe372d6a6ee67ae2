// A document conversion as the window runs it: the office program works
// for seconds, so the conversion runs beside the window's thread while a
// small busy window says what is happening and the windows keep painting.
// The batch mode uses the converter itself.
#pragma once

#include <functional>

#include "batch/document_converter.h"

class QDialog;

namespace korva {

class BusyConverter : public DocumentConverter {
 public:
  // `inner` is borrowed and must outlive this object; its Convert is
  // called on another thread, one conversion at a time.
  explicit BusyConverter(DocumentConverter& inner) : inner_(inner) {}

  ConversionResult Convert(const std::string& rtfPath, DocumentFormat format,
                           const std::string& target) override;

  // Called with the busy window once it is shown (for tests).
  std::function<void(QDialog&)> onBusyShown;

 private:
  DocumentConverter& inner_;
};

}  // namespace korva
