// The credit page: one line, no frame.
export function CoffeePage() {
  return <p className="text-sm">{"Made With \u2764\uFE0F in Velthorn."}</p>;
}
