export const notFoundTitle = "404: This page could not be found.";

const BOX_STYLE = {
  fontFamily: 'system-ui,"Segoe UI",Roboto,Helvetica,Arial,sans-serif,"Apple Color Emoji","Segoe UI Emoji"',
  height: "100vh",
  textAlign: "center",
  display: "flex",
  flexDirection: "column",
  alignItems: "center",
  justifyContent: "center",
};
const CODE_STYLE = {
  display: "inline-block",
  margin: "0 20px 0 0",
  padding: "0 23px 0 0",
  fontSize: "24px",
  fontWeight: 500,
  verticalAlign: "top",
  lineHeight: "49px",
};
const TEXT_STYLE = { fontSize: "14px", fontWeight: 400, lineHeight: "49px", margin: 0 };

// The page's own colours, light and dark; the body's classes are those of every page.
const PAGE_STYLE =
  "body{color:#000;background:#fff;margin:0}.lorvan-error-code{border-right:1px solid rgba(0,0,0,.3)}" +
  "@media (prefers-color-scheme:dark){body{color:#fff;background:#000}.lorvan-error-code{border-right:1px solid rgba(255,255,255,.3)}}";

// The not-found page: "404" and its line side by side, centred in the window.
export function NotFoundPage() {
  return (
    <div style={BOX_STYLE}>
      <div>
        <style dangerouslySetInnerHTML={{ __html: PAGE_STYLE }} />
        <h1 className="lorvan-error-code" style={CODE_STYLE}>
          404
        </h1>
        <div style={{ display: "inline-block" }}>
          <h2 style={TEXT_STYLE}>This page could not be found.</h2>
        </div>
      </div>
    </div>
  );
}
