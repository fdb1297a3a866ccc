/*
 * Carries out the binding cycle: resolve a context, look up the property in its source, subscribe,
 * and push the value. Attach and Detach frame the cycle, and Reinitialize repeats it when the
 * context, its source or the element source's data changes. Three subscriptions are held
 * separately, for the property, the context and the element source, and each is disposed before it
 * is replaced. The lookup result outlives Detach, so enabling again binds the same property until
 * something re-initialises the binding.
 */
#include "ui/binding/binding_base.h"

#include "platform/engine/assets/file_system.h"
#include "platform/engine/scene/transform.h"

namespace UIBinding::Base {

namespace {

BindingContextRef ContextOf(const Eng::Handle<Eng::Component>& component) {
  // A null component, or one that is not a context, makes the cast yield null and so gives an
  // empty reference.
  auto* context = dynamic_cast<IBindingContext*>(component.Get());
  return context ? BindingContextRef::FromPointer(context) : BindingContextRef();
}

bool IsRunning() { return Eng::Application::IsPlaying(); }

}  // namespace

BindingSourceRef BindingBase::Source() const {
  if (!_runtimeContext) return {};
  return _runtimeContext->Source();
}

PropertyPtr BindingBase::FindProperty() {
  // Cleared first, so a missing source or a refused property leaves none bound instead of the
  // previous one.
  _property = nullptr;
  if (auto source = Source()) {
    auto found = source->GetProperty(_propId);
    if (found && CanBindToProperty(found)) _property = std::move(found);
  }
  return _property;
}

bool BindingBase::SetProperty(const PropertyID& id) {
  _propId = id;
  FindProperty();
  return true;
}

bool BindingBase::SetProperty(const PropertyPtr& property) {
  if (property) _propId = property->ID();
  _property = property;
  return true;
}

void BindingBase::SetContext(BindingContextRef context) {
  // The component is recorded before Reinitialize, because Init resolves the context from
  // _contextComponent again and would otherwise switch back to the former one.
  if (auto* component = dynamic_cast<Eng::Component*>(context.EngineObject()))
    _contextComponent = Eng::Handle<Eng::Component>(component);
  SwitchContext(std::move(context));
  if (IsActiveAndEnabled()) Reinitialize();
}

void BindingBase::SwitchContext(BindingContextRef context) {
  // Setting the same context again keeps the present subscription and its place in the event's
  // order.
  if (context == _runtimeContext) return;
  UnsubscribeSourceChange();
  _runtimeContext = std::move(context);
  if (_runtimeContext && _runtimeContext->IsSourceSettable()) SubscribeSourceChange();
}

void BindingBase::SubscribeSourceChange() {
  UnsubscribeSourceChange();
  // The callback holds a handle instead of this and tests it, so a notification that comes when
  // the handle yields null does nothing.
  Eng::Handle<BindingBase> self(this);
  _contextSubscription = _runtimeContext->SourceChanged().Subscribe(
      [self](IBindingContext& context, const SourceChange& change) {
        if (auto* binding = self.Get()) binding->OnSourceChanged(context, change);
      });
}

void BindingBase::UnsubscribeSourceChange() {
  if (_contextSubscription) {
    _contextSubscription->Dispose();
    _contextSubscription.reset();
  }
}

void BindingBase::OnAfterDeserialize() { SwitchContext(ContextOf(_contextComponent)); }

void BindingBase::Start() {
  if (AttachedWhenDisabled()) Attach();
}

void BindingBase::OnEnable() {
  // In play a binding that stays attached while disabled waits for Start; outside play it attaches
  // here like the others.
  if (!(IsRunning() && AttachedWhenDisabled())) Attach();
}

void BindingBase::OnDisable() {
  if (!(IsRunning() && AttachedWhenDisabled())) Detach();
}

void BindingBase::OnDestroy() {
  if (AttachedWhenDisabled()) Detach();
}

void BindingBase::Attach() {
  BindAndUpdate();
  // On the first attach Init may already have subscribed through SwitchContext. On a later one
  // Init returns early, so this line restores what Detach removed.
  if (_runtimeContext && _runtimeContext->IsSourceSettable() && !_contextSubscription)
    SubscribeSourceChange();
  if (auto* elementSource = _elementSource.Get()) {
    if (_elementSourceSubscription) _elementSourceSubscription->Dispose();
    Eng::Handle<BindingBase> self(this);
    _elementSourceSubscription = elementSource->OnDataChanged.Subscribe([self] {
      if (auto* binding = self.Get()) binding->Reinitialize();
    });
  }
}

void BindingBase::Detach() {
  if (_runtimeContext && _runtimeContext->IsSourceSettable()) UnsubscribeSourceChange();
  Unbind();
  if (_elementSourceSubscription) {
    _elementSourceSubscription->Dispose();
    _elementSourceSubscription.reset();
  }
}

void BindingBase::BindAndUpdate() {
  Init();
  Bind();
  UpdateValue();
  Initialized.Raise(*this);
}

void BindingBase::FindNearestContext() {
  for (Eng::Transform* t = GetTransform().Get(); t; t = t->Parent().Get()) {
    auto* object = t->GetSceneObject().Get();
    if (!object) break;
    for (auto& component : object->Components()) {
      // Skips the binding itself, so a derived class that is also a context cannot become its own.
      if (!component || component.get() == this || !component->IsAlive()) continue;
      if (dynamic_cast<IBindingContext*>(component.get())) {
        _contextComponent = Eng::Handle<Eng::Component>(component.get());
        return;
      }
    }
  }
}

void BindingBase::Init() {
  if (_isInitialized) return;
  _isInitialized = true;
  // A context that is not a component is held only in _runtimeContext, so that must be tested too
  // or the search would replace it.
  if (!_contextComponent.IsAssigned() && !_runtimeContext) FindNearestContext();
  if (_contextComponent) SwitchContext(ContextOf(_contextComponent));
  FindProperty();
}

void BindingBase::Reinitialize() {
  // Unbind has to come first: it returns early without a property and would then leave the old
  // subscription in place.
  Unbind();
  _property = nullptr;
  _isInitialized = false;
  BindAndUpdate();
}

void BindingBase::OnSourceChanged(IBindingContext&, const SourceChange&) {
  // A change before the first attach needs no action, since Init will read the source current at
  // that time.
  if (_isInitialized && (IsActiveAndEnabled() || AttachedWhenDisabled())) Reinitialize();
}

void BindingBase::Bind() {
  if (!_property) return;
  // Binding again without an Unbind would otherwise deliver each change twice.
  if (_propertySubscription) _propertySubscription->Dispose();
  Eng::Handle<BindingBase> self(this);
  _propertySubscription = _property->OnValueChanged.Subscribe([self](Property& property) {
    if (auto* binding = self.Get()) binding->OnValueChanged(property);
  });
  // Outside play the value is still subscribed to and shown, but OnBind and Binded are left out.
  if (IsRunning()) {
    OnBind();
    Binded.Raise(*this);
  }
}

void BindingBase::Unbind() {
  if (!_property) return;
  if (_propertySubscription) {
    _propertySubscription->Dispose();
    _propertySubscription.reset();
  }
  OnUnbind();
}

void BindingBase::UpdateValue() {
  // A mode without FromSource, such as ToSource, stays subscribed but pushes nothing.
  if (_property && IsFromSource()) OnUpdateValue();
}

void BindingBase::OnValueChanged(Property&) { UpdateValue(); }

BindingBase::~BindingBase() {
  // Disposes whatever is still held when the component goes away without a full Detach.
  for (auto* subscription : {&_propertySubscription, &_contextSubscription,
                             &_elementSourceSubscription})
    if (*subscription) (*subscription)->Dispose();
}

namespace BindingUtil {

PropertyPtr GetPropertyForBinding(IBindingSource* source, const BindingBase& binding) {
  if (!source) throw System::NullReferenceException();
  return source->GetProperty(binding.GetPropertyID());
}

PropertyPtr GetPropertyForBinding(const BindingContextRef& context, const BindingBase& binding) {
  // An empty context gives null, whereas a context that has no source throws.
  if (!context) return nullptr;
  auto source = context->Source();
  if (!source) throw System::NullReferenceException();
  return source->GetProperty(binding.GetPropertyID());
}

void SetContextToChildren(const BindingContextRef& context, Eng::SceneObject* root) {
  if (!root) return;
  for (auto& binding : root->GetComponentsInChildren<BindingBase>(false)) {
    if (!binding || binding->Owner() == root) continue;
    binding->SetContext(context);
  }
}

}  // namespace BindingUtil

}  // namespace UIBinding::Base
