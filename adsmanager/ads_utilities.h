#pragma once
// The advertising package's names for the small helpers it shares with the other packages: the
// single-instance component and the simple coroutine in the package's namespace, the late call and
// the show/hide panel in its consent sample's. One implementation each, in foundation/.
#include "foundation/animation_curve.h"
#include "foundation/late_call.h"
#include "foundation/show_hidable.h"
#include "foundation/simple_coroutine.h"
#include "foundation/singleton.h"

namespace quillo::ads {

template <class T>
using Singleton = quillo::foundation::Singleton<T>;
using SimpleCoroutine = quillo::foundation::SimpleCoroutine;
using AnimationCurve = quillo::foundation::AnimationCurve;
using Keyframe = quillo::foundation::Keyframe;

namespace sample {
using LateCall = quillo::foundation::LateCall;
using ShowState = quillo::foundation::ShowState;
using IShowHideable = quillo::foundation::IShowHideable;
using ShowHidable = quillo::foundation::ShowHidable;
using quillo::foundation::ToString;
}  // namespace sample

}  // namespace quillo::ads
