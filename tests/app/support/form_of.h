// The module form in a document's window, for the tests that drive a model's own form
// through the shell.
#pragma once

#include "docview/child_window.h"
#include "forms/module_form.h"

namespace kelvo::test {

inline ModuleForm& FormOf(const ChildWindow& window) {
  auto* form = qobject_cast<ModuleForm*>(&window.Form());
  if (!form) qFatal("the window shows no module form");
  return *form;
}

}  // namespace kelvo::test
