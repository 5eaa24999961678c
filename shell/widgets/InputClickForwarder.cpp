/*
 * Passes pointer events on to the elements found under the pointer, offering each hit in turn
 * until one takes the event. A press remembers its taker, and the release becomes a click if it
 * reaches that same element with no drag in between. Otherwise the release goes to the first
 * element that handles pointer-up.
 */
#include "shell/widgets/InputClickForwarder.h"

#include "platform/ui/EventSystem.h"

namespace Sudoku
{

using namespace Platform;

void InputClickForwarder::OnPointerDown(PointerEventData& data)
{
    m_IsEligibleForClick = true;
    // A press that nothing takes must not leave the last gesture's element
    // as the one a release would click.
    m_DownObject = nullptr;
    Forward(data, Kind::Press);
}

void InputClickForwarder::OnPointerUp(PointerEventData& data)
{
    Forward(data, Kind::Release);
}

void InputClickForwarder::OnDrag(PointerEventData&)
{
    // A single drag event is enough to rule out the click; the next press allows it again.
    m_IsEligibleForClick = false;
}

void InputClickForwarder::Forward(PointerEventData& data, Kind kind)
{
    EventSystem* events = EventSystem::current();
    if (!events)
        return;
    for (const RaycastResult& hit : events->RaycastAll(data.position))
    {
        GameObject* element = hit.gameObject.get();
        // Skips this object, which would otherwise be offered its own event again.
        if (!element || element == gameObject())
            continue;
        if (Offer(element, data, kind))
            return;
    }
}

bool InputClickForwarder::Offer(GameObject* element, PointerEventData& data, Kind kind)
{
    if (kind == Kind::Press)
    {
        if (!ExecuteEvents::CanHandle<IPointerDownHandler>(element))
            return false;
        m_DownObject = element;
        ExecuteEvents::Execute<IPointerDownHandler>(element, data);
        return true;
    }
    m_UpObject = element;
    // The pressed element gets the click in place of a pointer-up, but an earlier hit that handles
    // pointer-up takes the release first.
    if (element == m_DownObject.get() && m_IsEligibleForClick)
    {
        ExecuteEvents::Execute<IPointerClickHandler>(element, data);
        return true;
    }
    if (!ExecuteEvents::CanHandle<IPointerUpHandler>(element))
        return false;
    ExecuteEvents::Execute<IPointerUpHandler>(element, data);
    return true;
}

} // namespace Sudoku
