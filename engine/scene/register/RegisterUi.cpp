/*
 * Fills the registry with the UI enums and widgets, so that scene data can describe a whole
 * interface by name. The enums come first, then the canvas and layout components, then two
 * abstract bases, Graphic and Selectable, each ahead of the types that build on it. Plain settings
 * are member pointers, while values with side effects are given a separate setter. For the
 * interactive widgets that setter is the variant without notification, and the notifying one is
 * offered as an operation. Event fields of type UiEvent are converted by the codec in
 * UiEventCodec.h.
 */
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/register/EngineComponents.h"
#include "engine/scene/register/UiEventCodec.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

// The order of fields within a type is part of the behaviour wherever a setter depends on values
// registered before it, as in RectTransform, Slider and InputField. Append new plain fields
// freely, but keep such a setter after the values it relies on.
void registerUiComponents(ComponentRegistry& registry) {
  // Canvas::RenderMode is nested, yet its registered name carries no Canvas prefix, so another
  // enum called RenderMode would need a different name here.
  registry.addEnum<Canvas::RenderMode>("RenderMode", {{"ScreenSpaceOverlay", Canvas::RenderMode::ScreenSpaceOverlay},
                                                      {"ScreenSpaceCamera", Canvas::RenderMode::ScreenSpaceCamera},
                                                      {"WorldSpace", Canvas::RenderMode::WorldSpace}});
  registry.addEnum<Canvas::ScaleMode>("ScaleMode", {{"ConstantPixelSize", Canvas::ScaleMode::ConstantPixelSize},
                                                    {"ScaleWithScreenSize", Canvas::ScaleMode::ScaleWithScreenSize}});
  // The registered name differs from the C++ one: Image::Type alone would give just "Type", which
  // says nothing about its owner. Slider::Direction becomes "SliderDirection" in the same way.
  registry.addEnum<Image::Type>("ImageType", {{"Simple", Image::Type::Simple},
                                              {"Sliced", Image::Type::Sliced},
                                              {"Tiled", Image::Type::Tiled},
                                              {"Filled", Image::Type::Filled}});
  registry.addEnum<Image::FillMethod>("FillMethod", {{"Horizontal", Image::FillMethod::Horizontal},
                                                     {"Vertical", Image::FillMethod::Vertical},
                                                     {"Radial360", Image::FillMethod::Radial360}});
  // Row comes first and column second in each name, so the nine entries cover a three by three
  // grid from UpperLeft to LowerRight.
  registry.addEnum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                              {"UpperCenter", TextAnchor::UpperCenter},
                                              {"UpperRight", TextAnchor::UpperRight},
                                              {"MiddleLeft", TextAnchor::MiddleLeft},
                                              {"MiddleCenter", TextAnchor::MiddleCenter},
                                              {"MiddleRight", TextAnchor::MiddleRight},
                                              {"LowerLeft", TextAnchor::LowerLeft},
                                              {"LowerCenter", TextAnchor::LowerCenter},
                                              {"LowerRight", TextAnchor::LowerRight}});
  registry.addEnum<FontStyle>("FontStyle", {{"Normal", FontStyle::Normal},
                                            {"Bold", FontStyle::Bold},
                                            {"Italic", FontStyle::Italic},
                                            {"BoldItalic", FontStyle::BoldItalic}});
  registry.addEnum<Selectable::Transition>(
      "Transition", {{"None", Selectable::Transition::None}, {"ColorTint", Selectable::Transition::ColorTint}});
  registry.addEnum<Slider::Direction>("SliderDirection", {{"LeftToRight", Slider::Direction::LeftToRight},
                                                          {"RightToLeft", Slider::Direction::RightToLeft},
                                                          {"BottomToTop", Slider::Direction::BottomToTop},
                                                          {"TopToBottom", Slider::Direction::TopToBottom}});

  // Settings for both scale modes are registered together: referenceResolution and
  // matchWidthOrHeight stand beside constantScaleFactor whichever scaleMode is chosen.
  registry.add<Canvas>("Canvas")
      .field("renderMode", &Canvas::renderMode)
      .field("sortingOrder", &Canvas::sortingOrder)
      .field("overrideSorting", &Canvas::overrideSorting)
      .field("scaleMode", &Canvas::scaleMode)
      .field("referenceResolution", &Canvas::referenceResolution)
      .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .field("constantScaleFactor", &Canvas::constantScaleFactor)
      .field("worldCamera", &Canvas::worldCamera);
  // alpha alone goes through an accessor pair; writing the member directly would skip whatever
  // setAlpha does beyond storing. The three flags are plain members.
  registry.add<CanvasGroup>("CanvasGroup")
      .field("alpha", &CanvasGroup::getAlpha, &CanvasGroup::setAlpha)
      .field("interactable", &CanvasGroup::interactable)
      .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  registry.add<Outline>("Outline")
      .field("effectColor", &Outline::effectColor)
      .field("effectDistance", &Outline::effectDistance)
      .field("useGraphicAlpha", &Outline::useGraphicAlpha);
  // anchoredPosition is written through a setter and stands last. Taken in registration order, the
  // anchors, pivot and sizeDelta already have their new values when setAnchoredPosition runs;
  // moved to the front, it would run against the old ones.
  registry.add<RectTransform>("RectTransform")
      .field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .field("pivot", &RectTransform::pivot)
      .field("sizeDelta", &RectTransform::sizeDelta)
      .field("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::setAnchoredPosition);

  // Graphic and Selectable are bases: scene files place an Image, a Text, a Button...
  registry.addAbstract<Graphic>("Graphic")
      .field("color", &Graphic::color)
      .field("raycastTarget", &Graphic::raycastTarget)
      .readOnly("tint", [](const Graphic& g) { return g.tint; })
      .readOnly("fadeAlpha", [](const Graphic& g) { return g.fadeAlpha; });
  // The color and raycastTarget fields, along with the read-only tint and fadeAlpha, come from
  // Graphic. The fill settings are registered for each image, whatever its type.
  registry.add<Image>("Image")
      .base<Graphic>()
      .field("sprite", &Image::sprite)
      .field("type", &Image::type)
      .field("preserveAspect", &Image::preserveAspect)
      .field("fillMethod", &Image::fillMethod)
      .field("fillOrigin", &Image::fillOrigin)
      .field("fillAmount", &Image::fillAmount)
      .field("fillClockwise", &Image::fillClockwise);
  // The best-fit limits are separate fields from fontSize, so a scene can give all three at once
  // and switch between them with resizeTextForBestFit.
  registry.add<Text>("Text")
      .base<Graphic>()
      .field("text", &Text::text)
      .field("font", &Text::font)
      .field("fontSize", &Text::fontSize)
      .field("fontStyle", &Text::fontStyle)
      .field("alignment", &Text::alignment)
      .field("lineSpacing", &Text::lineSpacing)
      .field("resizeTextForBestFit", &Text::resizeTextForBestFit)
      .field("resizeTextMinSize", &Text::resizeTextMinSize)
      .field("resizeTextMaxSize", &Text::resizeTextMaxSize);
  // Carries what Button, Toggle, Slider and InputField have in common, and so must be registered
  // before them. isPressed is read-only because it reports the state of an interaction rather than
  // a setting.
  registry.addAbstract<Selectable>("Selectable")
      .field("interactable", &Selectable::interactable)
      .field("transition", &Selectable::transition)
      .field("targetGraphic", &Selectable::targetGraphic)
      .field("normalColor", &Selectable::normalColor)
      .field("pressedColor", &Selectable::pressedColor)
      .field("disabledColor", &Selectable::disabledColor)
      .field("colorMultiplier", &Selectable::colorMultiplier)
      .field("navigable", &Selectable::navigable)
      .field("focusFirst", &Selectable::focusFirst)
      .readOnly("isPressed", &Selectable::isPressed);
  // Reading a UiEvent field first removes all its listeners, so loading onClick replaces handlers
  // attached earlier, including those added in code. Press can be called by name to trigger the
  // button without pointer input.
  registry.add<Button>("Button")
      .base<Selectable>()
      .field("onClick", &Button::onClick)
      .field("cancel", &Button::cancel)
      .op("Press", &Button::Press);
  // Loading sets values without calling the handlers; the operations call them.
  registry.add<Toggle>("Toggle")
      .base<Selectable>()
      .field("graphic", &Toggle::graphic)
      .field("isOn", &Toggle::isOn, &Toggle::SetIsOnWithoutNotify)
      .field("onValueChanged", &Toggle::onValueChanged)
      .op("SetIsOn", &Toggle::setIsOn);
  // The range and wholeNumbers come before value on purpose. For a slider from 0 to 10 holding 7,
  // the setter receives 7 once both bounds are in place; with value first, it would receive 7
  // while the previous range still applied. onValueChanged follows value, so listeners from the
  // scene are attached after the values are set.
  registry.add<Slider>("Slider")
      .base<Selectable>()
      .field("fillRect", &Slider::fillRect)
      .field("handleRect", &Slider::handleRect)
      .field("direction", &Slider::direction)
      .field("keyStep", &Slider::keyStep)
      .field("minValue", &Slider::minValue, &Slider::setMinValue)
      .field("maxValue", &Slider::maxValue, &Slider::setMaxValue)
      .field("wholeNumbers", &Slider::wholeNumbers, &Slider::setWholeNumbers)
      .field("value", &Slider::value, &Slider::SetValueWithoutNotify)
      .field("onValueChanged", &Slider::onValueChanged)
      .op("SetValue", &Slider::setValue);
  // characterLimit precedes text, so the limit from the scene is already stored when
  // SetTextWithoutNotify receives the string. Both events come after the text. SetText uses the
  // notifying setter, unlike the field of the same value.
  registry.add<InputField>("InputField")
      .base<Selectable>()
      .field("textComponent", &InputField::textComponent)
      .field("placeholder", &InputField::placeholder)
      .field("characterLimit", &InputField::characterLimit)
      .field("text", &InputField::text, &InputField::SetTextWithoutNotify)
      .field("onValueChanged", &InputField::onValueChanged)
      .field("onEndEdit", &InputField::onEndEdit)
      .readOnly("isFocused", &InputField::isFocused)
      .op("SetText", &InputField::setText)
      .op("ActivateInputField", &InputField::ActivateInputField)
      .op("DeactivateInputField", &InputField::DeactivateInputField);
}

}  // namespace engine
