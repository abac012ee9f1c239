/*
 * Wraps a label's newly written text on late update and remembers the result, so its own output is
 * not wrapped again.
 */
#include "screens/LabelWrap.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Label.h"
#include "screens/OverlayKit.h"

namespace gecko {

void LabelWrap::LateUpdate() {
    Label* label = gameObject().GetComponent<Label>();
    if (!label || label->Text() == m_wrapped) return;
    m_wrapped = OverlayKit::WrapWords(label->Text(), m_columns);
    label->SetText(m_wrapped);
}

}  // namespace gecko
