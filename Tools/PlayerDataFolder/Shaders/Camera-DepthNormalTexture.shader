// The camera's depth-normals texture: each opaque object's view-space normal, encoded in red and
// green, and its depth over the far plane in blue and alpha. Objects are matched by their
// "RenderType" tag.
Shader "Hidden/Camera-DepthNormalTexture" {
SubShader {
	Tags { "RenderType"="Opaque" }
	Pass {
		Fog { Mode Off }
		Program "vp" {
			SubProgram "gles " {
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 glstate_matrix_invtrans_modelview0;
uniform highp vec4 _ProjectionParams;
varying highp vec4 v_normalDepth;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_normalDepth.xyz = (glstate_matrix_invtrans_modelview0 * vec4 (_glesNormal, 0.0)).xyz;
	// Depth in front of the camera over the far plane distance.
	v_normalDepth.w = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
}
#endif
#ifdef FRAGMENT
varying highp vec4 v_normalDepth;
void main ()
{
	// The view normal's stereographic projection in x and y, the depth in two bytes in z and w.
	highp vec3 n = normalize (v_normalDepth.xyz);
	highp vec2 enc = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;
	highp vec2 depth = fract (vec2 (1.0, 255.0) * clamp (v_normalDepth.w, 0.0, 0.999));
	depth.x -= depth.y / 255.0;
	gl_FragColor = vec4 (enc, depth);
}
#endif
"
			}
			SubProgram "gles3" {
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 glstate_matrix_invtrans_modelview0;
uniform highp vec4 _ProjectionParams;
out highp vec4 v_normalDepth;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_normalDepth.xyz = (glstate_matrix_invtrans_modelview0 * vec4 (_glesNormal, 0.0)).xyz;
	// Depth in front of the camera over the far plane distance.
	v_normalDepth.w = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
}
#endif
#ifdef FRAGMENT
in highp vec4 v_normalDepth;
out mediump vec4 _glesFragColor;
void main ()
{
	// The view normal's stereographic projection in x and y, the depth in two bytes in z and w.
	highp vec3 n = normalize (v_normalDepth.xyz);
	highp vec2 enc = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;
	highp vec2 depth = fract (vec2 (1.0, 255.0) * clamp (v_normalDepth.w, 0.0, 0.999));
	depth.x -= depth.y / 255.0;
	_glesFragColor = vec4 (enc, depth);
}
#endif
"
			}
		}
	}
}
Fallback Off
}
