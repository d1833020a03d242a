#pragma once
// ADTools: a tracker of pressed control names for game code that wants to see, on the
// test information panel, which object triggered an advertisement popup:
//
//   ADTools::PressButton("StartBtn");        // shows "触发弹窗的对象名称为：StartBtn" once
//   ADTools::PressButtonFinish("StartBtn");  // the next press shows it again
//
// A name is reported when it is pressed and not yet being tracked, and tracked from then
// on until PressButtonFinish. The tracked names belong to the running engine.

#include <string>
#include <vector>

namespace publisher {

class ADTools {
 public:
  static bool _isInited();
  static const std::vector<std::string>& pressedBtnName();

  static void InitTools();
  static void PressButton(const std::string& _name = "UnKnowObject");
  static void PressButtonFinish(const std::string& _name = "UnKnowObject");
};

}  // namespace publisher
